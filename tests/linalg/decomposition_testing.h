// Helpers of the decomposition tests: building small matrices, products and error measures
// computed independently of the library (in long double), and random test matrices.
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <random>

#include "linalg/qavelmatrix.h"
#include "linalg/qavelsquarematrix.h"
#include "tests/common/vector_testing.h"

namespace decomposition {

using Rows = std::initializer_list<std::initializer_list<long double>>;

// The matrix must already be large enough for the values, as nothing is resized here. Square
// matrices pass through their Matrix<T> base.
template <class T>
void fillRows(Matrix<T>& m, Rows values) {
  int i = 0;
  for (const auto& row : values) {
    int j = 0;
    for (long double x : row) m(i, j++) = T(x);
    ++i;
  }
}

template <class T>
Matrix<T> matrixOf(Rows values) {
  // The first row sets the number of columns, so no later row may be longer; an empty list gives a
  // 0 by 0 matrix.
  Matrix<T> m(int(values.size()), values.size() ? int(values.begin()->size()) : 0);
  fillRows(m, values);
  return m;
}

template <class T>
SquareMatrix<T> squareOf(Rows values) {
  // The number of rows alone sets the order, so no row may hold more elements than there are rows.
  SquareMatrix<T> m(int(values.size()));
  fillRows(m, values);
  return m;
}

template <class T>
void fillRandom(Matrix<T>& m, unsigned seed) {
  // The engine is local and draws doubles row by row, so a seed and a shape give the same numbers
  // for every T, apart from rounding to T.
  std::mt19937 engine(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  for (int i = 0; i < m.getSize1(); ++i)
    for (int j = 0; j < m.getSize2(); ++j) m(i, j) = T(uniform(engine));
}

template <class T>
Matrix<T> randomMatrix(int n, int p, unsigned seed) {
  Matrix<T> m(n, p);
  fillRandom(m, seed);
  return m;
}

template <class T>
SquareMatrix<T> randomSquare(int n, unsigned seed) {
  SquareMatrix<T> m(n);
  fillRandom(m, seed);
  return m;
}

// The product a b, each element summed in long double.
template <class T, class U>
Matrix<long double> product(const Matrix<T>& a, const Matrix<U>& b) {
  // The columns of a must match the rows of b; this is not checked. An inner size of 0 gives
  // zeros.
  Matrix<long double> c(a.getSize1(), b.getSize2());
  for (int i = 0; i < a.getSize1(); ++i)
    for (int j = 0; j < b.getSize2(); ++j) {
      long double sum = 0;
      // Casting one operand is enough to carry out the multiplication in long double too, not only
      // the sum.
      for (int k = 0; k < a.getSize2(); ++k) sum += (long double)a(i, k) * b(k, j);
      c(i, j) = sum;
    }
  return c;
}

template <class T>
Matrix<T> transposed(const Matrix<T>& a) {
  Matrix<T> t(a.getSize2(), a.getSize1());
  for (int i = 0; i < a.getSize1(); ++i)
    for (int j = 0; j < a.getSize2(); ++j) t(j, i) = a(i, j);
  return t;
}

template <class T, class U>
long double maxDifference(const Matrix<T>& a, const Matrix<U>& b) {
  // The loops follow the shape of a, so b must be at least as large; callers compare the sizes
  // first where these are in doubt. An empty matrix gives 0.
  long double largest = 0;
  for (int i = 0; i < a.getSize1(); ++i)
    for (int j = 0; j < a.getSize2(); ++j)
      largest = std::max(largest, std::fabs((long double)a(i, j) - (long double)b(i, j)));
  return largest;
}

template <class T>
long double frobenius(const Matrix<T>& a) {
  // For the column {3, 0, -4} this gives sqrt(25) = 5.
  long double sum = 0;
  for (int i = 0; i < a.getSize1(); ++i)
    for (int j = 0; j < a.getSize2(); ++j) sum += (long double)a(i, j) * a(i, j);
  return std::sqrt(sum);
}

// The largest element of |q q^T - I|: 0 for a matrix with orthonormal rows.
template <class T>
long double orthogonalityError(const Matrix<T>& q) {
  // For a square q, orthonormal rows imply orthonormal columns, so one product is enough.
  const Matrix<long double> g = product(q, transposed(q));
  long double largest = 0;
  for (int i = 0; i < g.getSize1(); ++i)
    for (int j = 0; j < g.getSize2(); ++j)
      largest = std::max(largest, std::fabs(g(i, j) - (i == j ? 1.0L : 0.0L)));
  return largest;
}

template <class T>
long double distanceFromIdentity(const Matrix<T>& m) {
  // Starts at 0, so an empty matrix counts as the identity of order 0.
  long double largest = 0;
  for (int i = 0; i < m.getSize1(); ++i)
    for (int j = 0; j < m.getSize2(); ++j)
      largest = std::max(largest, std::fabs((long double)m(i, j) - (i == j ? 1.0L : 0.0L)));
  return largest;
}

// The unit roundoff scale of each element type's tests.
template <class T>
constexpr long double tolerance() {
  // Whatever is neither float nor double falls through to the tightest bound.
  if constexpr (std::is_same_v<T, float>) return 1e-5L;
  else if constexpr (std::is_same_v<T, double>) return 1e-12L;
  else return 1e-15L;
}

}  // namespace decomposition
