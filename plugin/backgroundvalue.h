// Whether the leaves of a stack lie on a dark or a light background, as the contour page
// offers it and the contour extraction receives it.
#pragma once

// Held in an int, so that any value may be passed (and changes nothing where it is neither).
enum BackgroundValue : int { DarkBackground = 0, LightBackground = 1 };
