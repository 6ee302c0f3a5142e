/*
 * Instantiates the pair record for the three floating-point coordinate types.
 */
#include "geometry/shapesetcorrespondence.h"

template class ShapeSetCorrespondence<float>;
template class ShapeSetCorrespondence<double>;
template class ShapeSetCorrespondence<long double>;
