// Tridiagonal and cyclic tridiagonal solvers and the tridiagonal inverse, checked by their
// residuals and products with the full matrix.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "core/matherror.h"
#include "core/typeerror.h"
#include "linalg/qavelsquarematrix.h"
#include "tests/common/testing.h"
#include "tests/linalg/decomposition_testing.h"

using namespace decomposition;

namespace {

// The full matrix of a tridiagonal system with its corners.
template <class T>
SquareMatrix<T> fullMatrix(const Vector<T>& d, const Vector<T>& u, const Vector<T>& l,
                           T alpha = T(0), T beta = T(0)) {
  const int n = d.getSize();
  SquareMatrix<T> a(n);
  a.fill(T(0));
  for (int i = 0; i < n; ++i) a(i, i) = d[i];
  for (int i = 0; i + 1 < n; ++i) {
    a(i, i + 1) += u[i];
    a(i + 1, i) += l[i];
  }
  if (n > 0) {
    // The corners are added, not assigned, because they can fall on elements already filled: with
    // n = 1 both land on a(0, 0), so d = 1, alpha = 2 and beta = 3 give 6.
    a(n - 1, 0) += alpha;
    a(0, n - 1) += beta;
  }
  return a;
}

// Largest absolute component of a x - b. Each row starts from -b[i] and accumulates in long
// double, so float and double products are formed after widening.
template <class T>
long double residual(const SquareMatrix<T>& a, const Vector<T>& x, const Vector<T>& b) {
  long double largest = 0;
  for (int i = 0; i < a.getSize(); ++i) {
    long double r = -(long double)b[i];
    for (int k = 0; k < a.getSize(); ++k) r += (long double)a(i, k) * x[k];
    largest = std::max(largest, std::fabs(r));
  }
  return largest;
}

// A diagonally dominant system of order n.
template <class T>
void dominantSystem(int n, unsigned seed, Vector<T>& d, Vector<T>& u, Vector<T>& l) {
  // One random matrix supplies all three bands: row 0 moves the diagonal away from 4, rows 1 and 2
  // become u and l. Their last column stays unused, as u and l are one shorter.
  const Matrix<T> r = randomMatrix<T>(3, n, seed);
  d.setSize(n);
  u.setSize(n - 1);
  l.setSize(n - 1);
  for (int i = 0; i < n; ++i) d[i] = T(4) + r(0, i);
  for (int i = 0; i + 1 < n; ++i) {
    u[i] = r(1, i);
    l[i] = r(2, i);
  }
}

template <class T>
class Tridiagonal : public ::testing::Test {};
TYPED_TEST_SUITE(Tridiagonal, RealTypes);

TYPED_TEST(Tridiagonal, SolvesAndInverts) {
  using T = TypeParam;
  unsigned seed = 70;
  // Order 1 has no off-diagonal elements, 2 has no interior row, and 3 is the smallest order with
  // one.
  for (int n : {1, 2, 3, 25}) {
    Vector<T> d, u, l;
    dominantSystem(n, seed++, d, u, l);
    const SquareMatrix<T> a = fullMatrix(d, u, l);
    Vector<T> b(n);
    for (int i = 0; i < n; ++i) b[i] = T(i) - T(1.5);
    // The solver takes the right side in x and overwrites it with the solution, so b is kept for
    // the residual.
    Vector<T> x = b;
    SquareMatrix<T>::tridiagSolve(x, d, u, l);
    EXPECT_LE(residual(a, x, b), 10 * tolerance<T>());
    // Starts as a 1 x 1 matrix holding 9, so the call has to resize it for n > 1 and replace the
    // old value for n = 1.
    SquareMatrix<T> inverse = squareOf<T>({{9}});
    SquareMatrix<T>::tridiagInverse(inverse, d, u, l);
    ASSERT_EQ(inverse.getSize(), n);
    EXPECT_LE(distanceFromIdentity(product(a, inverse)), 10 * tolerance<T>());
  }
}

TYPED_TEST(Tridiagonal, InverseOfTheSecondDifferenceMatrix) {
  using T = TypeParam;
  SquareMatrix<T> inverse;
  // Starting at order 3 forces a resize to 2, and the isOwner check expects the storage mode
  // requested here to survive it.
  inverse.setSize(3, true);
  SquareMatrix<T>::tridiagInverse(inverse, vectorOf<T>({2, 2}), vectorOf<T>({1}),
                                  vectorOf<T>({1}));
  EXPECT_EQ(inverse.getSize(), 2);
  EXPECT_FALSE(inverse.isOwner());
  // The matrix is {{2, 1}, {1, 2}} with determinant 2 * 2 - 1 * 1 = 3, which gives 2/3 on the
  // diagonal and -1/3 beside it.
  EXPECT_LE(maxDifference(inverse, matrixOf<long double>({{2.0L / 3, -1.0L / 3},
                                                          {-1.0L / 3, 2.0L / 3}})),
            tolerance<T>());
}

TYPED_TEST(Tridiagonal, CyclicSystems) {
  using T = TypeParam;
  // Each row sums to 4 + 1 + 1 = 6, corners included, so the right side 6, 6, 6 has the solution
  // 1, 1, 1.
  Vector<T> x = vectorOf<T>({6, 6, 6});
  SquareMatrix<T>::cyclicTridiagSolve(x, vectorOf<T>({4, 4, 4}), vectorOf<T>({1, 1}),
                                      vectorOf<T>({1, 1}), T(1), T(1));
  EXPECT_LE(maxDifference(Matrix<T>(x, true), matrixOf<T>({{1, 1, 1}})), 10 * tolerance<T>());
  // The corners stay apart: alpha bottom left, beta top right; for n = 2 they add to u and l.
  unsigned seed = 90;
  for (int n : {2, 3, 12}) {
    Vector<T> d, u, l;
    dominantSystem(n, seed++, d, u, l);
    // Unequal corners make an exchange of alpha and beta show up in the residual.
    const T alpha = T(2), beta = T(0.5);
    const SquareMatrix<T> a = fullMatrix(d, u, l, alpha, beta);
    Vector<T> b(n);
    for (int i = 0; i < n; ++i) b[i] = T(1) + T(i % 2);
    Vector<T> y = b;
    SquareMatrix<T>::cyclicTridiagSolve(y, d, u, l, alpha, beta);
    EXPECT_LE(residual(a, y, b), 20 * tolerance<T>());
  }
}

// Sherman-Morrison folds both corners into the one element of a 1 x 1 system wrongly.
TYPED_TEST(Tridiagonal, CyclicSystemOfOneUnknown) {
  using T = TypeParam;
  // The single element becomes 1 + 2 + 3 = 6, and 12 / 6 = 2.
  Vector<T> x = vectorOf<T>({12});
  SquareMatrix<T>::cyclicTridiagSolve(x, vectorOf<T>({1}), Vector<T>(), Vector<T>(), T(2), T(3));
  EXPECT_EQ(x[0], T(2));
  // With beta = -3 the element is 1 + 2 - 3 = 0, so the system is singular.
  expectError<MathError>(
      [&] {
        SquareMatrix<T>::cyclicTridiagSolve(x, vectorOf<T>({1}), Vector<T>(), Vector<T>(), T(2),
                                            T(-3));
      },
      "Singular cyclic tridiagonal matrix.", "void SquareMatrix<T>::cyclicTridiagSolve(...)");
}

TYPED_TEST(Tridiagonal, EmptySystemsGiveEmptyResults) {
  using T = TypeParam;
  Vector<T> x;
  const Vector<T> none;
  SquareMatrix<T>::tridiagSolve(x, none, none, none);
  SquareMatrix<T>::cyclicTridiagSolve(x, none, none, none, T(1), T(1));
  EXPECT_EQ(x.getSize(), 0);
  SquareMatrix<T> inverse = squareOf<T>({{1, 2}, {3, 4}});
  SquareMatrix<T>::tridiagInverse(inverse, none, none, none);
  EXPECT_EQ(inverse.getSize(), 0);
}

TYPED_TEST(Tridiagonal, NullPivotsAreRefused) {
  using T = TypeParam;
  // A pivot of exactly -eps has to be refused, so the null check goes by magnitude and counts
  // epsilon itself as null.
  const T eps = Vector<T>::epsilon();
  const char* what = "Null pivoting element found.";
  const char* where = "void SquareMatrix<T>::tridiagSolve(...)";
  Vector<T> x = vectorOf<T>({3});
  expectError<MathError>(
      [&] { SquareMatrix<T>::tridiagSolve(x, vectorOf<T>({-eps}), Vector<T>(), Vector<T>()); },
      what, where);
  EXPECT_EQ(x[0], T(3));
  // No pivoting: the exchange matrix fails although it is regular.
  Vector<T> y = vectorOf<T>({1, 2});
  expectError<MathError>(
      [&] { SquareMatrix<T>::tridiagSolve(y, vectorOf<T>({0, 0}), vectorOf<T>({1}), vectorOf<T>({1})); },
      what, where);
  SquareMatrix<T> inverse(3);
  try {
    // The first pivot is 1 and the second is 1 - 1 * 1 = 0, so the failure comes after the first
    // step has succeeded.
    SquareMatrix<T>::tridiagInverse(inverse, vectorOf<T>({1, 1}), vectorOf<T>({1}),
                                    vectorOf<T>({1}));
    ADD_FAILURE() << "no error";
  } catch (const Exception& error) {
    // The handler also accepts derived classes, so typeid is needed to require Exception itself.
    EXPECT_EQ(typeid(error), typeid(Exception));
    EXPECT_EQ(error.getWhat(), "Null pivoting element found. Try another inversion method.");
    EXPECT_EQ(error.getWhere(), "void SquareMatrix<T>::tridiagInverse(...)");
  }
  // The target already has the new order when the error is thrown; nothing is asserted about its
  // elements.
  EXPECT_EQ(inverse.getSize(), 2);
  // A zero first diagonal element ends in the first inner solve of the cyclic solver.
  Vector<T> z = vectorOf<T>({1, 1, 1});
  expectError<MathError>(
      [&] {
        SquareMatrix<T>::cyclicTridiagSolve(z, vectorOf<T>({0, 4, 4}), vectorOf<T>({1, 1}),
                                            vectorOf<T>({1, 1}), T(1), T(1));
      },
      what, where);
}

TEST(TridiagonalRefusal, IntMembersRefuse) {
  // The sizes fit a system of order 2, so they give no reason of their own to refuse.
  Vector<int> x(2), d(2), u(1), l(1);
  SquareMatrix<int> m;
  const char* what = "Method not available for type 'int'";
  expectError<TypeError>([&] { SquareMatrix<int>::tridiagSolve(x, d, u, l); }, what,
                         "void SquareMatrix<int>::tridiagSolve(...)");
  expectError<TypeError>([&] { SquareMatrix<int>::tridiagInverse(m, d, u, l); }, what,
                         "void SquareMatrix<int>::tridiagInverse(...)");
  expectError<TypeError>([&] { SquareMatrix<int>::cyclicTridiagSolve(x, d, u, l, 1, 1); }, what,
                         "void SquareMatrix<int>::cyclicTridiagSolve(...)");
}

}  // namespace
