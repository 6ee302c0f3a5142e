/*
 * Instantiates the warp base for the three real element types.
 */
#include "geometry/shapewarp.h"

template class ShapeWarp<float>;
template class ShapeWarp<double>;
template class ShapeWarp<long double>;
