// The radial basis function warp of the plane's thin plate spline: the kernel of two points is
// r^2 ln r^2 of their squared distance r^2, and 0 where r^2 is at most epsilon (the element
// type's comparison tolerance).
#pragma once

#include "geometry/radialbasisfunctionwarp.h"

template <class T>
class ThinPlateSplineWarp2D : public RadialBasisFunctionWarp<T> {
 public:
  ThinPlateSplineWarp2D() : epsilon(Vector<T>::epsilon()) {}

  T rbf(const Vector<T>& a, const Vector<T>& b) const override;

 private:
  T epsilon;
};
