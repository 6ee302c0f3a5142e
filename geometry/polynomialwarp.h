// The warp whose displacement is a polynomial in the point's coordinates, one per coordinate,
// of total degree at most `degree`, fitted by least squares to the displacements from the
// vertices of a source shape to those of a target shape (paired in walk order). Applying adds
// the displacements, all evaluated at the unmoved point. The warp is valid where the
// determinant of the identity plus the displacement's Jacobian is positive. Unfitted, it moves
// nothing. isValidAt writes a work matrix: one thread at a time.
#pragma once

#include <vector>

#include "geometry/shapewarp.h"
#include "linalg/polynomial.h"
#include "linalg/qavelsquarematrix.h"

template <class T>
class PolynomialWarp : public ShapeWarp<T> {
 public:
  // Degree 1, not fitted.
  PolynomialWarp() = default;
  ~PolynomialWarp() override = default;

  // Used by the next fit; stored as given.
  void setDegree(int value) { degree = value; }
  int getDegree() const { return degree; }
  // The dimension of the last fit, 0 before the first.
  int getDimension() const { return dimension; }

  using ShapeWarp<T>::apply;
  // Source first, then target, whose extra vertices are left out. Basis polynomials that the
  // points cannot determine are reported on standard error and left out of the fit. ValueError
  // for a negative degree, SizeError for a target with fewer vertices; the warp stays as it was
  // when the fit fails.
  void fit(const Shape<T>& source, const Shape<T>& target) override;
  // Coordinates beyond the fitted dimension stay; SizeError for fewer coordinates.
  void apply(Vector<T>& point) const override;
  bool isValidAt(const Vector<T>& point) const override;
  // The derivative table of the current polynomials and the size of the work matrix.
  void computeJacobianMatrix();

 private:
  int degree = 1;
  int dimension = 0;
  std::vector<Polynomial<T>> polynomials;
  // Entry i * dimension + j: the derivative of polynomial i in variable j.
  std::vector<Polynomial<T>> jacobian;
  mutable SquareMatrix<double> jacobianMatrix;
};
