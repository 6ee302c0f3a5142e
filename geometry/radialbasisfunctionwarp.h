// The warp that interpolates the displacements from the vertices of a source shape to those of
// a target shape exactly: at a point x, a weighted sum of a radial kernel between x and every
// source vertex (the centres) plus an affine term. The kinds supply the kernel `rbf`. A fit
// keeps its own copy of the centres' coordinates, so later moves of the source change nothing.
// Unfitted, the warp moves nothing.
#pragma once

#include <vector>

#include "geometry/shapewarp.h"
#include "linalg/qavelmatrix.h"

template <class T>
class RadialBasisFunctionWarp : public ShapeWarp<T> {
 public:
  RadialBasisFunctionWarp() = default;
  ~RadialBasisFunctionWarp() override = default;

  using ShapeWarp<T>::apply;
  // Source first, then target, whose extra vertices are left out; the vertices are paired in
  // walk order. Solves [K P; P^T 0] w = (displacements, 0) for every coordinate, K the kernel
  // between the centres and row i of P (c_i, 1), by the LU decomposition; MathError "This matrix
  // is singular" (two equal source vertices, too few in general position, none at all).
  // SizeError for a target with fewer vertices or vertices of another size. A failed fit leaves
  // the warp as it was.
  void fit(const Shape<T>& source, const Shape<T>& target) override;
  // The displacement at the point; SizeError unless the point has the fitted dimension.
  Vector<T> eval(const Vector<T>& point) const;
  // point += eval(point).
  void apply(Vector<T>& point) const override;
  // The kernel of two points, symmetric in them.
  virtual T rbf(const Vector<T>& a, const Vector<T>& b) const = 0;

  // Row k for coordinate k: the kernel weights of the centres in order, the linear coefficients
  // of coordinates 0 to d - 1, the constant; empty before the first fit.
  const Matrix<T>& getCoefficients() const { return coefficients; }

 private:
  int dimension = 0;
  // The centres' coordinates, one centre after another.
  std::vector<T> centers;
  Matrix<T> coefficients;
};
