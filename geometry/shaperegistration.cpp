/*
 * Instantiates the fitting interface for the three floating-point coordinate types.
 */
#include "geometry/shaperegistration.h"

template class ShapeRegistration<float>;
template class ShapeRegistration<double>;
template class ShapeRegistration<long double>;
