// The straight path from a source shape to a target shape of the same kind and vertex order: at
// a step t in [0, 1] every vertex is source + t (target - source). The interpolation refers to
// the two shapes without owning them; they must outlive its use. For float, double and long
// double.
#pragma once

#include "geometry/shape.h"

template <class T>
class ShapeInterpolation {
 public:
  ShapeInterpolation() = default;

  void setSourceShape(const Shape<T>& shape) { sourceShape = &shape; }
  void setTargetShape(const Shape<T>& shape) { targetShape = &shape; }

  // The output becomes a copy of the source on a pool of its own (exactly the target at t = 1)
  // moved to step t, vertex by vertex in walk order. ProgramError without both shapes, UsageError
  // for t outside [0, 1] (a NaN step gives the source), SizeError for a target of fewer vertices
  // than the source; the output is unchanged by these.
  void apply(T t, Shape<T>& output) const;

 private:
  const Shape<T>* sourceShape = nullptr;
  const Shape<T>* targetShape = nullptr;
};
