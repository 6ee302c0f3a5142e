// The resampling kernels of the matrix and image resizing.
#pragma once

enum InterpolationMode { NearestInterpolation = 0, BilinearInterpolation = 1 };
