// Jacobi eigen-decomposition: M v = lambda v, orthogonal eigenvectors of determinant +1, the
// sort, and the bound on the sweeps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/matherror.h"
#include "core/sizeerror.h"
#include "core/typeerror.h"
#include "linalg/qavelsquarematrix.h"
#include "tests/common/testing.h"
#include "tests/linalg/decomposition_testing.h"

using namespace decomposition;

namespace {

// Exercises the Jacobi solver from two sides. Random matrices are mirrored into symmetric ones,
// decomposed for each type in RealTypes, and passed to expectEigenPairs, which recomputes both
// sides of the eigen equation in long double. That check accepts v and -v alike and any order of
// the pairs, so small hand-made matrices pin down the exact order and signs. The plain tests cover
// convergence on a nearly scalar matrix, the refusal of int, and direct calls of the rotation and
// sort steps.
template <class T>
SquareMatrix<T> randomSymmetric(int n, unsigned seed) {
  // The upper triangle is kept and copied downwards, so m(2, 0) takes the value of m(0, 2).
  SquareMatrix<T> m = randomSquare<T>(n, seed);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < i; ++j) m(i, j) = m(j, i);
  return m;
}

// Expands along row 0 after converting the elements to long double. The sign tells a rotation (+1)
// from a reflection (-1), which an orthogonality check can't do.
template <class T>
long double determinant3(const Matrix<T>& m) {
  auto a = [&](int i, int j) { return (long double)m(i, j); };
  return a(0, 0) * (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)) -
         a(0, 1) * (a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0)) +
         a(0, 2) * (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0));
}

// M v_k = lambda_k v_k for every column k, with orthonormal columns.
template <class T>
void expectEigenPairs(const SquareMatrix<T>& m, const Vector<T>& values,
                      const SquareMatrix<T>& vectors) {
  const int n = m.getSize();
  // A failed ASSERT returns from this helper, which keeps the loops below from indexing past a
  // wrong size; the calling test still carries on.
  ASSERT_EQ(values.getSize(), n);
  ASSERT_EQ(vectors.getSize(), n);
  // The floor of 1 keeps the allowed error from shrinking towards zero for matrices of small norm;
  // above 1 the error may grow with the norm.
  const long double scale = std::max(frobenius(m), 1.0L);
  const Matrix<long double> mv = product(m, vectors);
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < n; ++i)
      EXPECT_NEAR(double(mv(i, k)), double((long double)values[k] * vectors(i, k)),
                  double(tolerance<T>() * scale));
  EXPECT_LE(orthogonalityError(transposed(vectors)), tolerance<T>());
}

template <class T>
class Jacobi : public ::testing::Test {};
TYPED_TEST_SUITE(Jacobi, RealTypes);

TYPED_TEST(Jacobi, DecomposesRandomSymmetricMatrices) {
  using T = TypeParam;
  unsigned seed = 3;
  for (int n : {1, 2, 3, 4, 7, 12}) {
    const SquareMatrix<T> m = randomSymmetric<T>(n, seed++);
    for (bool sort : {false, true}) {
      Vector<T> values;
      SquareMatrix<T> vectors;
      m.eigenJacobi(values, vectors, sort);
      expectEigenPairs(m, values, vectors);
      if (sort) {
        for (int k = 1; k < n; ++k) EXPECT_GE(values[k - 1], values[k]);
      }
      // Orthonormal columns could still form a reflection, so the determinant is checked too, with
      // and without sorting.
      if (n == 3) {
        EXPECT_NEAR(double(determinant3(vectors)), 1.0, double(tolerance<T>()));
      }
      // Compared exactly: eigenValues must give the very same values as eigenJacobi, in the same
      // order for the same sort flag.
      EXPECT_TRUE(m.eigenValues(sort) == values);
    }
  }
}

TYPED_TEST(Jacobi, TwoByTwoTakesOneRotation) {
  using T = TypeParam;
  const SquareMatrix<T> m = squareOf<T>({{2, 1}, {1, 2}});
  Vector<T> values;
  SquareMatrix<T> vectors;
  m.eigenJacobi(values, vectors, false);
  // The vector (r, r) belongs to 3, as 2r + r = 3r, and (-r, r) to 1, as -2r + r = -r. The
  // determinant is r * r + r * r = 1.
  const long double r = std::sqrt(0.5L);
  EXPECT_NEAR(values[0], T(3), tolerance<T>());
  EXPECT_NEAR(values[1], T(1), tolerance<T>());
  EXPECT_LE(maxDifference(vectors, matrixOf<long double>({{r, -r}, {r, r}})), tolerance<T>());
}

TYPED_TEST(Jacobi, DiagonalMatrixSortsIntoARotation) {
  using T = TypeParam;
  const SquareMatrix<T> m = squareOf<T>({{1, 0, 0}, {0, 3, 0}, {0, 0, 2}});
  Vector<T> values;
  SquareMatrix<T> vectors;
  m.eigenJacobi(values, vectors, false);
  // Nothing needs rotating, so the values are the untouched diagonal and the vectors exactly the
  // identity.
  EXPECT_TRUE(values == vectorOf<T>({1, 3, 2}));
  EXPECT_EQ(distanceFromIdentity(vectors), 0);
  m.eigenJacobi(values, vectors, true);
  // Sorting 1, 3, 2 takes two exchanges: 3, 1, 2 and then 3, 2, 1. The vector e0 is moved and
  // negated twice, so it ends as +e0 in the last column.
  EXPECT_TRUE(values == vectorOf<T>({3, 2, 1}));
  EXPECT_EQ(maxDifference(vectors, matrixOf<T>({{0, 0, 1}, {1, 0, 0}, {0, 1, 0}})), 0);
}

TYPED_TEST(Jacobi, EqualValuesKeepTheirOrderAndSigns) {
  using T = TypeParam;
  const SquareMatrix<T> m = squareOf<T>({{2, 0, 0}, {0, 5, 0}, {0, 0, 2}});
  Vector<T> values;
  SquareMatrix<T> vectors;
  m.eigenJacobi(values, vectors, true);
  // Swapping two columns without the negation would give determinant -1.
  EXPECT_TRUE(values == vectorOf<T>({5, 2, 2}));
  // One exchange: e1 comes first, the vector e0 moved out of place 0 is negated, and the two
  // vectors of the value 2 stay in their order.
  EXPECT_EQ(maxDifference(vectors, matrixOf<T>({{0, -1, 0}, {1, 0, 0}, {0, 0, 1}})), 0);
}

TYPED_TEST(Jacobi, ReadsOnlyTheUpperTriangle) {
  using T = TypeParam;
  const SquareMatrix<T> symmetric = randomSymmetric<T>(4, 8);
  SquareMatrix<T> skewed = symmetric;
  // Both changed elements lie below the diagonal, so the matrix is no longer symmetric, yet the
  // values must match exactly.
  skewed(2, 0) = T(100);
  skewed(3, 1) = T(-7);
  EXPECT_TRUE(skewed.eigenValues(true) == symmetric.eigenValues(true));
}

TYPED_TEST(Jacobi, OneByOne) {
  using T = TypeParam;
  Vector<T> values;
  SquareMatrix<T> vectors;
  squareOf<T>({{-4}}).eigenJacobi(values, vectors, true);
  EXPECT_TRUE(values == vectorOf<T>({-4}));
  EXPECT_EQ(vectors(0, 0), T(1));
}

// Rounding keeps such matrices from ever reaching an exactly zero off-diagonal sum; entries
// negligible against their diagonal values are dropped after the first sweeps.
TEST(JacobiBounds, NearlyScalarMatrixConverges) {
  // All three are below the double epsilon of about 2.2e-16, so adding one to the diagonal value 1
  // leaves it unchanged. The largest row sum of off-diagonal magnitudes is about 9e-17, which
  // bounds how far an eigenvalue can lie from 1.
  const double a = 2.7755575615628914e-17, b = -4.163336342344337e-17, c = -4.85722573273506e-17;
  const SquareMatrix<double> m = squareOf<double>({{1, a, b}, {a, 1, c}, {b, c, 1}});
  Vector<double> values;
  SquareMatrix<double> vectors;
  m.eigenJacobi(values, vectors, true);
  expectEigenPairs(m, values, vectors);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(values[k], 1.0, 1e-15);
}

TYPED_TEST(Jacobi, ClusteredValuesConverge) {
  using T = TypeParam;
  // Each matrix is the identity plus symmetric noise scaled by epsilon, so the eigenvalues nearly
  // coincide. The same formula is applied to (i, j) and (j, i), which keeps the matrix symmetric.
  for (unsigned seed = 0; seed < 20; ++seed) {
    SquareMatrix<T> m = randomSymmetric<T>(5, seed);
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j)
        m(i, j) = T(i == j ? 1 : 0) + m(i, j) * std::numeric_limits<T>::epsilon();
    Vector<T> values;
    SquareMatrix<T> vectors;
    m.eigenJacobi(values, vectors, true);
    expectEigenPairs(m, values, vectors);
  }
}

TYPED_TEST(Jacobi, NanElementsEndAtTheSweepBound) {
  using T = TypeParam;
  // One matrix has the NaN off the diagonal, in the upper triangle that the solver reads, the
  // other on the diagonal. A NaN compares unequal to zero, so a sum containing it can't pass a
  // test for zero, and the call has to end with the error.
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  for (const SquareMatrix<T>& m : {squareOf<T>({{1, nan, 0}, {0, 2, 1}, {0, 1, 3}}),
                                   squareOf<T>({{nan, 1, 1}, {1, 2, 1}, {1, 1, 3}})}) {
    Vector<T> values;
    SquareMatrix<T> vectors;
    expectError<MathError>([&] { m.eigenJacobi(values, vectors, false); },
                           "Maximum number of iterations reached",
                           "SquareMatrix<T> SquareMatrix<T>::eigenJacobi(...) const");
  }
}

TEST(JacobiRefusal, IntMatrixIsRefused) {
  const SquareMatrix<int> m = squareOf<int>({{1, 2}, {2, 1}});
  Vector<int> values;
  SquareMatrix<int> vectors;
  // Both calls are expected to report this place, so a refusal through eigenValues carries the
  // name of eigenJacobi.
  const char* where = "SquareMatrix<int> SquareMatrix<int>::eigenJacobi(...) const";
  expectError<TypeError>([&] { m.eigenJacobi(values, vectors, true); },
                         "Method not available for type 'int'", where);
  expectError<TypeError>([&] { m.eigenValues(false); }, "Method not available for type 'int'",
                         where);
}

TEST(JacobiRotate, RotatesTwoEntries) {
  SquareMatrix<double> m = squareOf<double>({{1, 2}, {3, 4}});
  // With g = 2, h = 3 and the factors 0.5 and 0.25, the entries become 2 - 0.5 * 3.5 = 0.25 and 3
  // + 0.5 * 1.25 = 3.625. Both results use the old g and h, so neither may be stored before the
  // other has read its input. The numbers are exact in binary, hence EXPECT_EQ.
  m.jacobiRotate(0, 1, 1, 0, 0.5, 0.25);
  EXPECT_EQ(m(0, 1), 2 - 0.5 * (3 + 2 * 0.25));
  EXPECT_EQ(m(1, 0), 3 + 0.5 * (2 - 3 * 0.25));
  EXPECT_EQ(m(0, 0), 1);
  // int wraps instead of overflowing.
  SquareMatrix<int> w = squareOf<int>({{std::numeric_limits<int>::max(), 1}, {0, 0}});
  // Here h + g exceeds the int range. In unsigned arithmetic g - (h + g) is -1 and h + (g - h) is
  // g again, so the row ends as -1 and the maximum.
  w.jacobiRotate(0, 0, 0, 1, 1, 1);
  const unsigned g = unsigned(std::numeric_limits<int>::max()), h = 1;
  EXPECT_EQ(w(0, 0), int(g - (h + g)));
  EXPECT_EQ(w(0, 1), int(h + (g - h)));
}

TEST(EigenSort, SortsDecreasingAndNegatesTheMovedVector) {
  Vector<int> values = vectorOf<int>({1, 4, 4, 2});
  SquareMatrix<int> vectors;
  // Starting from the identity, each column of the result shows which vector ended there and with
  // which sign. The two values 4 are a tie, and their vectors e1 and e2 must keep their order.
  vectors.setIdentity(4);
  SquareMatrix<int>::eigenSort(values, vectors);
  EXPECT_TRUE(values == vectorOf<int>({4, 4, 2, 1}));
  // Three exchanges: the columns become e1, e2, e3 and -e0, still of determinant +1.
  EXPECT_TRUE(vectors == squareOf<int>({{0, 0, 0, -1}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}));
  // Three values against two columns: a value without a vector is refused.
  Vector<double> tooMany = vectorOf<double>({1, 2, 3});
  SquareMatrix<double> two;
  two.setIdentity(2);
  expectError<SizeError>([&] { SquareMatrix<double>::eigenSort(tooMany, two); },
                         "More eigenvalues than eigenvectors",
                         "void SquareMatrix<T>::eigenSort(Vector<T>&,SquareMatrix<T>&)");
}

}  // namespace
