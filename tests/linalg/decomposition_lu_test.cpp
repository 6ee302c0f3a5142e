// LU decomposition, determinant and inverse: L U equals the row-exchanged matrix, A A^-1 = I,
// determinants against closed forms, and the singular cases.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <typeinfo>

#include "core/matherror.h"
#include "core/typeerror.h"
#include "linalg/qavelsquarematrix.h"
#include "tests/common/testing.h"
#include "tests/linalg/decomposition_testing.h"

using namespace decomposition;

namespace {

// Equals 5 * 2^-21, so the conversion to float, double or long double does not round it. The
// singularity test below depends on that, because it uses a pivot exactly equal to this limit.
const long double kThreshold = 2.384185791015625e-6L;

// The matrix with its rows exchanged as the interchange vector records.
template <class T>
SquareMatrix<T> exchanged(SquareMatrix<T> a, const Vector<int>& interchanges) {
  // The exchanges are applied in increasing j, since each entry names a row position as the
  // earlier exchanges left it. For {1, 1} this swaps rows 0 and 1, then row 1 with itself.
  for (int j = 0; j < interchanges.getSize(); ++j) a.swapRows(j, interchanges[j]);
  return a;
}

// L U from the packed factors.
template <class T>
Matrix<long double> multiplyFactors(const SquareMatrix<T>& lu) {
  // Both factors share one matrix: the multipliers of L lie below the diagonal, U on and above it,
  // and the unit diagonal of L is not stored. Packed {{1, 1}, {1, -1}} unpacks to L = {{1, 0}, {1,
  // 1}} and U = {{1, 1}, {0, -1}}, whose product is {{1, 1}, {1, 0}}.
  const int n = lu.getSize();
  SquareMatrix<T> l(n), u(n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      l(i, j) = i > j ? lu(i, j) : T(i == j ? 1 : 0);
      u(i, j) = i <= j ? lu(i, j) : T(0);
    }
  return product(l, u);
}

template <class T>
class Lu : public ::testing::Test {};
TYPED_TEST_SUITE(Lu, RealTypes);

TYPED_TEST(Lu, FactorsReproduceTheExchangedMatrix) {
  using T = TypeParam;
  // Each size gets its own fixed seed, 40 to 44, so a failing size can be repeated with the same
  // matrix.
  unsigned seed = 40;
  for (int n : {1, 2, 3, 8, 33}) {
    const SquareMatrix<T> a = randomSquare<T>(n, seed++);
    SquareMatrix<T> lu = a;
    Vector<int> interchanges;
    // The factors overwrite lu, so the original stays in a for the comparison and for the
    // residuals.
    const int parity = lu.luDecomp(interchanges, T(kThreshold));
    ASSERT_EQ(interchanges.getSize(), n);
    int exchanges = 0;
    // An entry equal to its own index records no exchange; each other entry flips the sign once.
    // {1, 1} counts one exchange and gives parity -1.
    for (int j = 0; j < n; ++j) exchanges += interchanges[j] != j;
    EXPECT_EQ(parity, exchanges % 2 ? -1 : 1);
    EXPECT_LE(maxDifference(multiplyFactors(lu), exchanged(a, interchanges)),
              n * tolerance<T>() * frobenius(a));
    // Two systems solved with one decomposition.
    for (int rhs = 0; rhs < 2; ++rhs) {
      Vector<T> b(n);
      // luSolve replaces the right-hand side by the solution, so b is kept apart from x. For n = 3
      // the two sides are {-1.5, -0.5, 0.5} and {-0.5, 0.5, 1.5}.
      for (int i = 0; i < n; ++i) b[i] = T(i + rhs) - T(n) / 2;
      Vector<T> x = b;
      lu.luSolve(x, interchanges);
      for (int i = 0; i < n; ++i) {
        // The residual a x - b uses the undecomposed matrix and is summed in long double, so its
        // own rounding does not hide an error of the solver.
        long double r = -(long double)b[i];
        for (int k = 0; k < n; ++k) r += (long double)a(i, k) * x[k];
        EXPECT_NEAR(double(r), 0.0, double(100 * n * tolerance<T>()));
      }
    }
  }
}

TYPED_TEST(Lu, InverseTimesMatrixIsTheIdentity) {
  using T = TypeParam;
  unsigned seed = 60;
  // 40 spans more than one block of unit vectors solved together.
  for (int n : {1, 2, 3, 17, 40}) {
    SquareMatrix<T> a = randomSquare<T>(n, seed++);
    // Moves the diagonal from [-1, 1) to [1, 3), which keeps the 1 by 1 case away from a pivot
    // near zero.
    for (int i = 0; i < n; ++i) a(i, i) += T(2);
    const SquareMatrix<T> inverse = a.inverse();
    EXPECT_FALSE(inverse.isOwner());
    // Both products are tested, because in rounded arithmetic a small error on one side does not
    // imply a small one on the other.
    EXPECT_LE(distanceFromIdentity(product(a, inverse)), 10 * n * tolerance<T>());
    EXPECT_LE(distanceFromIdentity(product(inverse, a)), 10 * n * tolerance<T>());
  }
}

TYPED_TEST(Lu, DeterminantsAgreeWithClosedForms) {
  using T = TypeParam;
  const SquareMatrix<T> a = squareOf<T>({{2, -1, 3}, {0.5, 4, 1}, {-2, 1, 1}});
  // Expansion along the first row: 6 + 2.5 + 25.5 = 34.
  const long double sarrus = 2.0L * (4 - 1) - (-1) * (0.5L + 2) + 3 * (0.5L + 8);
  EXPECT_NEAR(a.det(), T(sarrus), 10 * tolerance<T>() * std::fabs(sarrus));
  const SquareMatrix<T> triangular = squareOf<T>({{3, 1, 2}, {0, -2, 5}, {0, 0, 0.5}});
  EXPECT_NEAR(triangular.det(), T(-3), 10 * tolerance<T>());
  // det(A B) = det(A) det(B).
  const SquareMatrix<T> b = randomSquare<T>(6, 7), c = randomSquare<T>(6, 8);
  // product() returns a Matrix of long double, so the elements are moved into a SquareMatrix<T>,
  // rounded to T, before det() can be called.
  SquareMatrix<T> bc(6);
  const Matrix<long double> p = product(b, c);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) bc(i, j) = T(p(i, j));
  EXPECT_NEAR(bc.det(), b.det() * c.det(), 100 * tolerance<T>());
}

TYPED_TEST(Lu, ExchangesAndParity) {
  using T = TypeParam;
  // The leading element is 0, so elimination can only start after an exchange. The exchanged
  // matrix is the identity, and the determinant is the parity, -1.
  SquareMatrix<T> swap = squareOf<T>({{0, 1}, {1, 0}});
  EXPECT_EQ(swap.det(), T(-1));
  Vector<int> interchanges;
  EXPECT_EQ(swap.luDecomp(interchanges, T(kThreshold)), -1);
  EXPECT_TRUE(interchanges == vectorOf<int>({1, 1}));
  // Equal scaled candidates go to the later row.
  SquareMatrix<T> lower = squareOf<T>({{1, 0}, {1, 1}});
  // Taken before luDecomp overwrites the matrix. The pivots 1 and -1 multiply to -1, and the
  // parity -1 turns that into 1.
  EXPECT_EQ(lower.det(), T(1));
  EXPECT_EQ(lower.luDecomp(interchanges, T(kThreshold)), -1);
  EXPECT_TRUE(interchanges == vectorOf<int>({1, 1}));
  // After the exchange the rows are {1, 1} and {1, 0}; the multiplier is 1 and the last pivot 0 -
  // 1 * 1 = -1.
  EXPECT_TRUE(lower == squareOf<T>({{1, 1}, {1, -1}}));
}

TYPED_TEST(Lu, EmptyAndOneByOne) {
  using T = TypeParam;
  SquareMatrix<T> empty;
  // Starts with three entries to show that the decomposition resizes the vector to the order of
  // the matrix.
  Vector<int> interchanges(3);
  EXPECT_EQ(empty.luDecomp(interchanges, T(kThreshold)), 1);
  EXPECT_EQ(interchanges.getSize(), 0);
  EXPECT_EQ(empty.det(), T(1));
  EXPECT_EQ(empty.inverse().getSize(), 0);
  EXPECT_EQ(squareOf<T>({{-3}}).det(), T(-3));
  EXPECT_EQ(squareOf<T>({{4}}).inverse()(0, 0), T(0.25));
}

TYPED_TEST(Lu, PivotsUpToTheThresholdAreSingular) {
  using T = TypeParam;
  const char* where = "int SquareMatrix<T>::luDecomp(...)";
  // The four cases are a pivot equal to the limit, a negative one judged by its magnitude, a
  // regular matrix whose pivots are merely small, and a rank-one matrix whose second pivot is 2 -
  // 0.5 * 4 = 0. The third shows that the limit is absolute, not relative to the size of the
  // elements.
  for (const SquareMatrix<T>& m :
       {squareOf<T>({{kThreshold}}), squareOf<T>({{-1e-7L}}),
        squareOf<T>({{1e-7L, 0}, {0, 1e-7L}}), squareOf<T>({{1, 2}, {2, 4}})}) {
    // det() turns the singular case into 0, while inverse() lets the error out.
    EXPECT_EQ(m.det(), T(0));
    expectError<MathError>([&] { m.inverse(); }, "This matrix is singular", where);
  }
  EXPECT_NE(squareOf<T>({{2.5e-6L}}).det(), T(0));
}

TYPED_TEST(Lu, ZeroRowIsSingularBeforeAnythingChanges) {
  using T = TypeParam;
  const SquareMatrix<T> a = squareOf<T>({{1, 2, 3}, {0, 0, 0}, {4, 5, 6}});
  EXPECT_EQ(a.det(), T(0));
  SquareMatrix<T> b = a;
  Vector<int> interchanges;
  expectError<MathError>([&] { b.luDecomp(interchanges, T(kThreshold)); },
                         "This matrix is singular", "int SquareMatrix<T>::luDecomp(...)");
  // The zero row is found before any element is written, although the interchange vector already
  // has its new size.
  EXPECT_TRUE(b == a);
  EXPECT_EQ(interchanges.getSize(), 3);
  // Written out to compare the whole call stack: the failing decomposition is frame 0 and the
  // calling inverse() frame 1.
  try {
    a.inverse();
    ADD_FAILURE() << "no error";
  } catch (const MathError& error) {
    EXPECT_EQ(error.callStack(), "[0] int SquareMatrix<T>::luDecomp(...)\n"
                                 "[1] SquareMatrix<T> SquareMatrix<T>::inverse() const");
  }
}

// With every candidate of a column NaN there is no pivot row at all.
TYPED_TEST(Lu, ColumnOfNanCandidatesIsSingular) {
  using T = TypeParam;
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  // NaN compares false with everything, so no row can win the search in column 0. The result has
  // to be the singular case, not a NaN determinant.
  const SquareMatrix<T> a = squareOf<T>({{nan, 1, 2}, {nan, 3, 1}, {nan, 1, 1}});
  EXPECT_EQ(a.det(), T(0));
  SquareMatrix<T> b = a;
  Vector<int> interchanges;
  expectError<MathError>([&] { b.luDecomp(interchanges, T(kThreshold)); },
                         "This matrix is singular", "int SquareMatrix<T>::luDecomp(...)");
  expectError<MathError>([&] { a.inverse(); }, "This matrix is singular",
                         "int SquareMatrix<T>::luDecomp(...)");
}

TEST(LuFailure, FailedPivotLeavesTheLaterColumnsUnreduced) {
  // Relative to the largest element of each row, the candidates of column 0 are 1/3, 2/7 and 1/5,
  // so row 0 stays; an unscaled search would take the 2 of row 1. The multipliers are then 2 and
  // 1.
  SquareMatrix<double> a = squareOf<double>({{1, 2, 3}, {2, 4, 7}, {1, 2, 5}});
  Vector<int> interchanges;
  expectError<MathError>([&] { a.luDecomp(interchanges, 2.384185791015625e-6); },
                         "This matrix is singular", "int SquareMatrix<T>::luDecomp(...)");
  // Column 0 is decomposed without exchange; column 1 reduces to two zeros, the later row
  // becomes the pivot row and the exchange is made before the pivot fails. Column 2 keeps its
  // values, exchanged.
  EXPECT_EQ(interchanges[0], 0);
  EXPECT_EQ(interchanges[1], 2);
  // A reduced column 2 would hold 3, 2 and 1 here instead of 3, 5 and 7.
  EXPECT_TRUE(a == squareOf<double>({{1, 2, 3}, {1, 0, 5}, {2, 0, 7}}));
}

TEST(LuRefusal, IntMembersRefuse) {
  SquareMatrix<int> a = squareOf<int>({{1, 2}, {3, 4}});
  Vector<int> interchanges, b(2);
  const char* what = "Method not available for type 'int'";
  const char* where = "int SquareMatrix<int>::luDecomp(...)";
  expectError<TypeError>([&] { a.luDecomp(interchanges, 0); }, what, where);
  // det() and inverse() are refused inside luDecomp, so the error names that method and not the
  // one called.
  expectError<TypeError>([&] { a.det(); }, what, where);
  expectError<TypeError>([&] { a.inverse(); }, what, where);
  expectError<TypeError>([&] { a.luSolve(b, interchanges); }, what,
                         "void SquareMatrix<int>::luSolve(...) const");
}

TEST(LuHilbert, InverseOfAnIllConditionedMatrix) {
  SquareMatrix<double> h;
  h.setHilbert(5);
  // The condition number is about 4.8e5; the last pivot 1/44100 stays above the threshold.
  EXPECT_LE(distanceFromIdentity(product(h, h.inverse())), 1e-10);
  // At order 6 the last pivot falls below it.
  h.setHilbert(6);
  // The true determinant is about 5.4e-18, not zero; the exact 0 comes from the pivot limit.
  EXPECT_EQ(h.det(), 0.0);
}

}  // namespace
