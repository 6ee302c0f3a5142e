// A shape transform fitted from a source shape onto a target shape, the vertices paired in walk
// order. It is fitted before it is applied; a new fit replaces the fitted state as a whole.
#pragma once

#include "geometry/shapetransform.h"

template <class T>
class ShapeRegistration : public ShapeTransform<T> {
 public:
  ShapeRegistration() = default;
  ~ShapeRegistration() override = default;

  // Source first, then target.
  virtual void fit(const Shape<T>& source, const Shape<T>& target) = 0;
};
