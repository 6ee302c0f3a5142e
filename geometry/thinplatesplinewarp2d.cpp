/*
 * Evaluates the planar kernel; the epsilon test keeps the logarithm from a zero argument, so
 * coinciding points give 0.
 */
#include "geometry/thinplatesplinewarp2d.h"

#include <cmath>

template <class T>
T ThinPlateSplineWarp2D<T>::rbf(const Vector<T>& a, const Vector<T>& b) const {
  const T r2 = a.sdistance(b);
  return r2 > epsilon ? r2 * std::log(r2) : T(0);
}

template class ThinPlateSplineWarp2D<float>;
template class ThinPlateSplineWarp2D<double>;
template class ThinPlateSplineWarp2D<long double>;
