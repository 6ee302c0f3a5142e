/*
 * Fits a displacement field to paired vertices and evaluates it at points. A fit assembles one
 * dense symmetric system from kernel values and affine terms, factors it once and solves it for
 * each coordinate; evaluation reads only the centres and coefficients stored by the fit. An empty
 * coefficient matrix marks the unfitted state, in which evaluation gives zeros.
 */
#include "geometry/radialbasisfunctionwarp.h"

#include "core/matherror.h"
#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "geometry/constvertexiterator.h"
#include "geometry/shape.h"
#include "linalg/qavelsquarematrix.h"

template <class T>
void RadialBasisFunctionWarp<T>::fit(const Shape<T>& source, const Shape<T>& target) {
  const char* where = "void RadialBasisFunctionWarp<T>::fit(const Shape<T>&,const Shape<T>&)";
  const int d = source.getSpace();
  const int n = source.getSize();
  if (target.getSize() < n)
    throwError<SizeError>(where, "The target holds fewer vertices than the source");
  std::vector<T> points;
  points.reserve(std::size_t(n) * std::size_t(d));
  std::vector<Vector<T>> displacements;
  displacements.reserve(std::size_t(n));
  ConstVertexIterator<T> to(target);
  for (ConstVertexIterator<T> from(source); const Vector<T>* v = from.current(); from++, to++) {
    displacements.push_back(*to.current() - *v);
    // Tested before the raw copy of d coordinates, which would read past the end of a shorter
    // vertex.
    if (v->getSize() != d)
      throwError<SizeError>(where, "A vertex differs in size from the space dimension");
    points.insert(points.end(), v->data(), v->data() + d);
  }

  // Ten centres in three dimensions give order 14: ten kernel weights, three linear coefficients
  // and the constant.
  const int m = n + d + 1;
  SquareMatrix<T> system(m);
  system.setZeros();
  Vector<T> a(d, points.data());
  Vector<T> b(d, points.data());
  for (int i = 0; i < n; ++i) {
    a.setSize(d, points.data() + std::size_t(i) * d);
    // The diagonal is not computed and keeps the zero of setZeros, so the fit is exact only for a
    // kernel that vanishes between equal points.
    for (int j = i + 1; j < n; ++j) {
      b.setSize(d, points.data() + std::size_t(j) * d);
      system[i][j] = system[j][i] = rbf(a, b);
    }
    for (int k = 0; k < d; ++k) system[i][n + k] = system[n + k][i] = a[k];
    system[i][n + d] = system[n + d][i] = T(1);
  }
  Vector<int> interchanges;
  try {
    system.luDecomp(interchanges, T(2.384185791015625e-6));
  } catch (MathError& error) {
    error.addCall(where);
    throw;
  }
  Matrix<T> solved(d, m);
  Vector<T> rhs(m);
  for (int k = 0; k < d; ++k) {
    // luSolve leaves the solution in rhs, hence the clearing for each coordinate; the last d + 1
    // entries stay zero as the side conditions on the weights.
    rhs.setZeros();
    for (int i = 0; i < n; ++i) rhs[i] = displacements[std::size_t(i)][k];
    system.luSolve(rhs, interchanges);
    solved.setRow(k, rhs);
  }
  // Stored after the steps that may throw, which keeps the former fit usable when one of them
  // does.
  dimension = d;
  coefficients.swap(solved);
  centers.swap(points);
}

template <class T>
Vector<T> RadialBasisFunctionWarp<T>::eval(const Vector<T>& point) const {
  const int d = dimension;
  Vector<T> r(coefficients.getSize1() > 0 ? d : point.getSize());
  r.setZeros();
  if (coefficients.getSize1() == 0) return r;
  // The inverse of m in fit: 14 columns in three dimensions mean 10 centres.
  const int n = coefficients.getSize2() - d - 1;
  if (n > 0 && point.getSize() != d)
    throwError<SizeError>("T Vector<T>::sdistance(const Vector&) const",
                          "The two vectors have different sizes");
  Vector<T> centre(d, const_cast<T*>(centers.data()));
  for (int i = 0; i < n; ++i) {
    centre.setSize(d, const_cast<T*>(centers.data()) + std::size_t(i) * d);
    const T phi = rbf(point, centre);
    for (int k = 0; k < d; ++k) r[k] += coefficients(k, i) * phi;
  }
  for (int j = 0; j < d; ++j)
    for (int k = 0; k < d; ++k) r[k] += coefficients(k, n + j) * point[j];
  for (int k = 0; k < d; ++k) r[k] += coefficients(k, n + d);
  return r;
}

template <class T>
void RadialBasisFunctionWarp<T>::apply(Vector<T>& point) const {
  if (coefficients.getSize1() == 0) return;
  point += eval(point);
}

template class RadialBasisFunctionWarp<float>;
template class RadialBasisFunctionWarp<double>;
template class RadialBasisFunctionWarp<long double>;
