/*
 * Instantiates the spatial spline warp for the three real types.
 */
#include "geometry/thinplatesplinewarp3d.h"

template class ThinPlateSplineWarp3D<float>;
template class ThinPlateSplineWarp3D<double>;
template class ThinPlateSplineWarp3D<long double>;
