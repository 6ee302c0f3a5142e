/*
 * Fits one displacement polynomial for each coordinate to paired vertices, projecting the
 * displacements onto a basis orthogonalised over the source points. fit replaces the polynomials
 * and then rebuilds the derivative table from them; apply reads the polynomials and isValidAt the
 * table. Both take dimension 0 as the identity warp.
 */
#include "geometry/polynomialwarp.h"

#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "core/valueerror.h"
#include "geometry/constvertexiterator.h"
#include "geometry/shape.h"

template <class T>
void PolynomialWarp<T>::fit(const Shape<T>& source, const Shape<T>& target) {
  const char* where = "void PolynomialWarp<T>::fit(const Shape<T>&,const Shape<T>&)";
  if (degree < 0) throwError<ValueError>(where, "The degree is negative");
  const int n = source.getSize();
  const int d = source.getSpace();
  if (target.getSize() < n)
    throwError<SizeError>(where, "The target holds fewer vertices than the source");
  std::vector<Vector<T>> points;
  points.reserve(std::size_t(n));
  Matrix<T> displacements(d, n);
  ConstVertexIterator<T> to(target);
  // The source's walk alone ends the loop, so the target must not run out first; hence the size
  // check above.
  for (ConstVertexIterator<T> from(source); const Vector<T>* v = from.current(); from++, to++) {
    displacements.setColumn(int(points.size()), *to.current() - *v);
    points.push_back(*v);
  }
  std::vector<Polynomial<T>> basis;
  std::vector<Polynomial<T>> orthogonal;
  Polynomial<T>::buildBasis(degree, d, basis);
  Polynomial<T>::gramSchmidt(basis, points, orthogonal);
  std::vector<Polynomial<T>> fitted(static_cast<std::size_t>(d));
  // Row k of displacements holds coordinate k of the offsets, in the order of points.
  for (int k = 0; k < d; ++k)
    fitted[std::size_t(k)].approximate(orthogonal, points, displacements[k]);
  // The members change only from here on, so an error thrown above keeps the previous fit.
  dimension = d;
  polynomials.swap(fitted);
  computeJacobianMatrix();
}

template <class T>
void PolynomialWarp<T>::computeJacobianMatrix() {
  std::vector<Polynomial<T>> table;
  table.reserve(std::size_t(dimension) * std::size_t(dimension));
  for (int i = 0; i < dimension; ++i)
    for (int j = 0; j < dimension; ++j) table.push_back(polynomials[std::size_t(i)].derivative(j));
  jacobian.swap(table);
  jacobianMatrix.setSize(dimension);
}

template <class T>
void PolynomialWarp<T>::apply(Vector<T>& point) const {
  if (dimension == 0) return;
  if (point.getSize() < dimension)
    throwError<SizeError>("void PolynomialWarp<T>::apply(Vector<T>&) const",
                          "The point has fewer coordinates than the warp's dimension");
  // Without the copy, the polynomial of coordinate 1 would read coordinate 0 already moved.
  const Vector<T> unmoved(point);
  for (int k = 0; k < dimension; ++k) point[k] += polynomials[std::size_t(k)].eval(unmoved);
}

template <class T>
bool PolynomialWarp<T>::isValidAt(const Vector<T>& point) const {
  if (dimension == 0) return true;
  // The 1 on the diagonal is the derivative of the point itself. In dimension 2, entry (1, 0)
  // reads jacobian[2].
  for (int i = 0; i < dimension; ++i)
    for (int j = 0; j < dimension; ++j)
      jacobianMatrix[i][j] =
          double(jacobian[std::size_t(i * dimension + j)].eval(point)) + (i == j ? 1.0 : 0.0);
  return jacobianMatrix.det() > 0.0;
}

template class PolynomialWarp<float>;
template class PolynomialWarp<double>;
template class PolynomialWarp<long double>;
