// The radial basis function warp of the thin plate spline in space: the kernel of two points
// is their distance.
#pragma once

#include "geometry/radialbasisfunctionwarp.h"

template <class T>
class ThinPlateSplineWarp3D : public RadialBasisFunctionWarp<T> {
 public:
  ThinPlateSplineWarp3D() = default;

  T rbf(const Vector<T>& a, const Vector<T>& b) const override { return a.distance(b); }
};
