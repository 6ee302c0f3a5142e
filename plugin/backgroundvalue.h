// Whether the leaves of a stack lie on a dark or a light background, as the contour page
// offers it and the contour extraction receives it.
#pragma once

enum BackgroundValue { DarkBackground = 0, LightBackground = 1 };
