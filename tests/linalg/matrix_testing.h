// Building small matrices and vectors for the matrix tests, in either storage mode.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <type_traits>

#include "linalg/qavelmatrix.h"
#include "tests/common/vector_testing.h"

namespace matrixtest {

// The getSize() of an n x p matrix.
inline Vector<int> sizes(int n, int p) {
  Vector<int> size(2);
  size[0] = n;
  size[1] = p;
  return size;
}

// An n x p matrix of the values in row-major order.
template <class T>
Matrix<T> matrixOf(int n, int p, std::initializer_list<long double> values, bool contiguous = false) {
  Matrix<T> m(n, p, contiguous);
  auto value = values.begin();
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < p; ++j) m(i, j) = as<T>(*value++);
  return m;
}

// Both storage modes: false (one allocation per row), true (one block).
inline constexpr bool storageModes[] = {false, true};

// One block in row-major order, every row a view on its slice, or else every row owning.
template <class T>
::testing::AssertionResult hasStorage(const Matrix<T>& m, bool contiguous) {
  if (m.isOwner() != contiguous) return ::testing::AssertionFailure() << "isOwner() is " << m.isOwner();
  for (int i = 0; i < m.getSize1(); ++i) {
    if (m.getSize2() > 0 && m[i].isShallow() != contiguous)
      return ::testing::AssertionFailure() << "row " << i << " shallow is " << m[i].isShallow();
    if (contiguous && i > 0 && m[i].data() != m[i - 1].data() + m.getSize2())
      return ::testing::AssertionFailure() << "row " << i << " does not follow row " << i - 1;
  }
  return ::testing::AssertionSuccess();
}

using SquareTypes = ::testing::Types<int, float, double, long double>;

}  // namespace matrixtest
