// A registration that carries a trace level for its diagnostics, the base of the concrete warps.
// Nothing of the family reads the level.
#pragma once

#include "geometry/shaperegistration.h"

template <class T>
class ShapeWarp : public ShapeRegistration<T> {
 public:
  ShapeWarp() = default;
  ~ShapeWarp() override = default;

  int getTrace() const { return trace; }
  void setTrace(int level) { trace = level; }

 private:
  int trace = 0;
};
