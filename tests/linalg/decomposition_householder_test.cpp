// Householder and Givens transforms and the Householder bidiagonalisation: reflections fold a
// column onto the axis and are their own inverse, rotations annihilate, U A V = B.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/sizeerror.h"
#include "core/typeerror.h"
#include "linalg/qavelmatrix.h"
#include "linalg/qavelsquarematrix.h"
#include "tests/common/testing.h"
#include "tests/linalg/decomposition_testing.h"

using namespace decomposition;

namespace {

// Tests the transforms from the single reflection up to the full bidiagonalisation.
// householderVector turns a row or column into v and sets beta, and the left and right transforms
// apply that pair to a whole matrix or to a block; givens yields c and s, which the rotate methods
// apply to two rows or columns. The real types are checked through norms, zeros and
// reconstruction, the integer types and bool through exact wrapped or logical results. Size and
// type errors are checked along with them, and refused calls must leave the matrix as it was.
template <class T>
class Householder : public ::testing::Test {};
TYPED_TEST_SUITE(Householder, RealTypes);

TYPED_TEST(Householder, WholeTransformsFoldOntoTheAxisAndUndoThemselves) {
  using T = TypeParam;
  const Matrix<T> a = randomMatrix<T>(5, 4, 21);
  // Left: column 0 becomes (|x|, 0, ...).
  Vector<T> v = a.getColumn(0);
  // beta is an output of householderVector, which also overwrites v in place; the transform needs
  // both from the same call.
  T beta;
  v.householderVector(beta);
  Matrix<T> left = a;
  left.leftHouseholderTransform(v, beta);
  long double norm = 0;
  for (int i = 0; i < 5; ++i) norm += (long double)a(i, 0) * a(i, 0);
  EXPECT_NEAR(left(0, 0), T(std::sqrt(norm)), tolerance<T>());
  for (int i = 1; i < 5; ++i) EXPECT_NEAR(left(i, 0), T(0), tolerance<T>());
  // The same v and beta applied again must restore every column, not just the folded one. The
  // wider tolerance allows for the rounding of two passes.
  left.leftHouseholderTransform(v, beta);
  EXPECT_LE(maxDifference(left, a), 10 * tolerance<T>());
  // Right: row 0 becomes (|r|, 0, ...).
  Vector<T> w = a.getRow(0);
  // This replaces beta, so from here on it belongs to w and no longer to v.
  w.householderVector(beta);
  Matrix<T> right = a;
  right.rightHouseholderTransform(w, beta);
  for (int j = 1; j < 4; ++j) EXPECT_NEAR(right(0, j), T(0), tolerance<T>());
  right.rightHouseholderTransform(w, beta);
  EXPECT_LE(maxDifference(right, a), 10 * tolerance<T>());
}

TYPED_TEST(Householder, BlockTransformsTouchOnlyTheBlock) {
  using T = TypeParam;
  const Matrix<T> a = randomMatrix<T>(6, 5, 22);
  Vector<T> v = vectorOf<T>({1, 0.5, -0.25});
  // For this v a true reflection would need beta = 2 / 1.3125, about 1.52. With 0.7 the test
  // covers the plain arithmetic of the update, not orthogonality.
  const T beta = T(0.7);
  Matrix<T> left = a;
  // The bounds are first and last row, then first and last column, all inclusive: rows 2 to 4 and
  // columns 1 to 3. On the left v must match the number of rows, here three.
  left.leftHouseholderTransform(v, beta, 2, 4, 1, 3);
  Matrix<T> block = a.copy(2, 4, 1, 3);
  block.leftHouseholderTransform(v, beta);
  Matrix<T> right = a;
  // On the right v runs along the columns, 2 to 4, while the rows 1 to 5 may be of any number.
  right.rightHouseholderTransform(v, beta, 1, 5, 2, 4);
  Matrix<T> rightBlock = a.copy(1, 5, 2, 4);
  rightBlock.rightHouseholderTransform(v, beta);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 5; ++j) {
      // Inside the block the left transform must equal the one on a separate copy exactly, while
      // the right one may differ by rounding. Outside, both must leave the elements untouched. Row
      // 5 is the last, so the right block needs no upper row bound.
      if (i >= 2 && i <= 4 && j >= 1 && j <= 3)
        EXPECT_EQ(left(i, j), block(i - 2, j - 1));
      else
        EXPECT_EQ(left(i, j), a(i, j));
      if (i >= 1 && j >= 2 && j <= 4)
        EXPECT_NEAR(right(i, j), rightBlock(i - 1, j - 2), tolerance<T>());
      else
        EXPECT_EQ(right(i, j), a(i, j));
    }
  // With beta zero the transform is the identity, and the elements must survive bit for bit as far
  // as comparison can tell.
  Matrix<T> same = a;
  same.leftHouseholderTransform(v, T(0), 0, 2, 0, 4);
  same.rightHouseholderTransform(v, T(0), 0, 5, 0, 2);
  EXPECT_TRUE(same == a);
}

TEST(HouseholderSizes, MismatchesAreRefusedBeforeAnythingChanges) {
  Matrix<double> a = matrixOf<double>({{1, 2}, {3, 4}, {5, 6}});
  const Matrix<double> original = a;
  // Two elements fit the two columns of the matrix but not its three rows, so v is wrong on the
  // left and right for a whole transform on the right.
  const Vector<double> v(2);
  const char* left = "Matrix<T> Matrix<T>::leftHouseholderTransform(...)";
  const char* right = "Matrix<T> Matrix<T>::rightHouseholderTransform(...)";
  expectError<SizeError>([&] { a.leftHouseholderTransform(v, 1.0); }, "Undocumented size error", left);
  expectError<SizeError>([&] { a.rightHouseholderTransform(Vector<double>(3), 1.0); },
                         "Undocumented size error", right);
  // An empty column range still checks the rows.
  expectError<SizeError>([&] { a.leftHouseholderTransform(v, 1.0, 0, 2, 1, 0); },
                         "Undocumented size error", left);
  // The block has one column against two elements of v. This form is expected to report its own
  // message.
  expectError<SizeError>([&] { a.rightHouseholderTransform(v, 1.0, 0, 2, 0, 0); },
                         "Incompatible block and Householder vector dimensions", right);
  // Rows 1 to 0 are an empty range, which an empty vector matches, so the call is accepted and
  // changes nothing.
  a.leftHouseholderTransform(Vector<double>(), 1.0, 1, 0, 0, 1);
  EXPECT_TRUE(a == original);
  Matrix<double> empty;
  empty.leftHouseholderTransform(Vector<double>(), 2.0);
  empty.rightHouseholderTransform(Vector<double>(), 2.0);
  EXPECT_EQ(empty.getSize1(), 0);
}

// The integer types wrap without overflowing; bool follows or, and and exclusive or.
template <class T>
class HouseholderIntegers : public ::testing::Test {};
TYPED_TEST_SUITE(HouseholderIntegers, IntegerTypes);

TYPED_TEST(HouseholderIntegers, ArithmeticWrapsInTheElementType) {
  using T = TypeParam;
  // Starting at the maximum makes the sum big + 3 leave the range of T, so the intermediate value
  // has to wrap.
  const T big = std::numeric_limits<T>::max();
  Matrix<T> a(2, 1);
  a(0, 0) = big;
  a(1, 0) = T(3);
  // v = (1, 1), beta = 1: the column (x, y) becomes (x - (x + y), y - (x + y)) = (-y, -x).
  a.leftHouseholderTransform(vectorOf<T>({1, 1}), T(1));
  // The expected values are worked out in unsigned, where wrapping is defined, and then narrowed
  // to T; the first is -3 modulo the range of T.
  EXPECT_EQ(a(0, 0), T(0u - 3u));
  EXPECT_EQ(a(1, 0), T(0u - unsigned(big)));
  a.rightHouseholderTransform(vectorOf<T>({1}), T(2));
  // With v = (1) and beta = 2 the element x becomes x - 2x = -x, so the wrapped -3 turns into 3.
  EXPECT_EQ(a(0, 0), T(unsigned(T(0u - 3u)) - 2u * unsigned(T(0u - 3u))));
}

TEST(HouseholderBool, LogicalArithmetic) {
  // The outcome agrees with the integer rule (-y, -x) taken modulo 2: the column (1, 0) becomes
  // (0, 1).
  Matrix<bool> a(2, 1);
  a(0, 0) = true;
  a(1, 0) = false;
  // s = (1 and 1) or (0 and 1) = 1; each element becomes itself xor (v_k and s).
  a.leftHouseholderTransform(vectorOf<bool>({1, 1}), true);
  EXPECT_FALSE(a(0, 0));
  EXPECT_TRUE(a(1, 0));
}

// ---- Givens rotations

TYPED_TEST(Householder, GivensAnnihilatesTheSecondNumber) {
  using T = TypeParam;
  T c, s;
  // A second number of zero needs no rotation, and the pair (0, 0) must give c = 1 and s = 0 too
  // rather than divide by zero.
  for (T a : {T(0), T(5)}) {
    Matrix<T>::givens(c, s, a, T(0));
    EXPECT_EQ(c, T(1));
    EXPECT_EQ(s, T(0));
  }
  Matrix<T>::givens(c, s, T(0), T(2));
  EXPECT_EQ(s, T(1));
  EXPECT_EQ(c, T(0));
  // Equal magnitudes with opposite signs give c and s the same value, which must hold exactly.
  Matrix<T>::givens(c, s, T(-2), T(2));
  EXPECT_NEAR(s, T(1.0 / std::sqrt(2.0L)), 2 * std::numeric_limits<T>::epsilon());
  EXPECT_EQ(c, s);
  Matrix<T>::givens(c, s, T(3), T(4));
  EXPECT_NEAR(s, T(0.8), tolerance<T>());
  EXPECT_NEAR(c, T(-0.6), tolerance<T>());
  // The first row becomes c * 3 - s * 4 = -1.8 - 3.2 = -5 and the second s * 3 + c * 4 = 2.4 - 2.4
  // = 0. The surviving number may thus be negative, unlike the folded element of
  // householderVector.
  Matrix<T> pair = matrixOf<T>({{3}, {4}});
  pair.leftGivensRotate(c, s, 0, 1);
  EXPECT_NEAR(pair(0, 0), T(-5), 10 * tolerance<T>());
  EXPECT_NEAR(pair(1, 0), T(0), 10 * tolerance<T>());
  const Matrix<T> m = randomMatrix<T>(4, 3, 23);
  for (int j = 0; j < 3; ++j) {
    Matrix<T> rows = m;
    Matrix<T>::givens(c, s, rows(1, j), rows(3, j));
    rows.leftGivensRotate(c, s, 1, 3);
    EXPECT_NEAR(rows(3, j), T(0), tolerance<T>());
    Matrix<T> columns = m;
    // The pair is taken from row 2, so rotating columns 0 and 2 clears the element (2, 2).
    Matrix<T>::givens(c, s, columns(2, 0), columns(2, 2));
    columns.rightGivensRotate(c, s, 0, 2);
    EXPECT_NEAR(columns(2, 2), T(0), tolerance<T>());
    // A tolerance of zero demands equality: column 1 takes no part in the rotation.
    EXPECT_NEAR(columns(0, 1), m(0, 1), T(0));
  }
  Matrix<T> same = m;
  same.leftGivensRotate(T(1), T(0), 0, 2);
  same.rightGivensRotate(T(1), T(0), 0, 1);
  EXPECT_TRUE(same == m);
}

TEST(Givens, CharTypesTruncate) {
  // The ratio is truncated before the root is taken: for (5, 2) it becomes 0, giving c = 1,
  // whereas the real c of about 0.93 would truncate to 0. For (-3, 3) the root gives about 0.71,
  // which truncates to 0, so c and s are both zero and the pair is no rotation.
  char c, s;
  Matrix<char>::givens(c, s, 5, 2);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(s, 0);
  Matrix<char>::givens(c, s, 2, 5);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(s, 1);
  Matrix<char>::givens(c, s, -3, 3);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(s, 0);
  unsigned char uc, us;
  Matrix<unsigned char>::givens(uc, us, 7, 0);
  EXPECT_EQ(uc, 1);
  EXPECT_EQ(us, 0);
}

// These types must throw, although the char types above are accepted with truncated results.
template <class T>
class GivensRefused : public ::testing::Test {};
using GivensRefusedTypes = ::testing::Types<bool, short, unsigned short, int, unsigned int>;
TYPED_TEST_SUITE(GivensRefused, GivensRefusedTypes);

TYPED_TEST(GivensRefused, RefusesTheType) {
  using T = TypeParam;
  const std::string type = typeName<T>;
  T c = T(0), s = T(0);
  expectError<TypeError>([&] { Matrix<T>::givens(c, s, T(1), T(1)); },
                         "Method not available for type '" + type + "'",
                         "void Matrix<" + type + ">::givens(...)");
}

// ---- bidiagonalisation

TYPED_TEST(Householder, BidiagonalisationFactorsReproduceTheMatrix) {
  using T = TypeParam;
  const int sizes[][2] = {{1, 1}, {2, 2}, {3, 3}, {4, 2}, {7, 5}, {12, 12}};
  unsigned seed = 30;
  for (const auto& size : sizes) {
    const int n = size[0], p = size[1];
    const Matrix<T> a = randomMatrix<T>(n, p, seed++);
    Matrix<T> b = a;
    SquareMatrix<T> U, V;
    b.householderBidiag(&U, &V);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < p; ++j) {
        // Elements off the two diagonals must be exactly zero, not merely small leftovers of
        // rounding.
        if (j != i && j != i + 1) {
          EXPECT_EQ(b(i, j), T(0));
        }
      }
    for (int j = 0; j < p; ++j) EXPECT_GE(b(j, j), -tolerance<T>());
    // The last superdiagonal element is left out, as its row has nothing further right to fold and
    // its sign stays free. For p = 5 the loop checks j = 0 to 2 and skips b(3, 4).
    for (int j = 0; j + 2 < p; ++j) EXPECT_GE(b(j, j + 1), -tolerance<T>());
    EXPECT_LE(maxDifference(product(product(U, a), V), b), 10 * tolerance<T>());
    EXPECT_LE(orthogonalityError(U), tolerance<T>());
    EXPECT_LE(orthogonalityError(V), tolerance<T>());
    // Null pointers leave out the factors, which must not alter the bidiagonal result in any
    // element.
    Matrix<T> alone = a;
    alone.householderBidiag(nullptr, nullptr);
    EXPECT_TRUE(alone == b);
  }
}

TYPED_TEST(Householder, BidiagonalisationEdgeCases) {
  using T = TypeParam;
  // The same U and V serve several calls with different sizes, so each call has to resize and
  // reset them.
  SquareMatrix<T> U, V;
  Matrix<T> noColumns(3, 0);
  noColumns.householderBidiag(&U, &V);
  EXPECT_EQ(distanceFromIdentity(U), 0);
  EXPECT_EQ(U.getSize(), 3);
  EXPECT_EQ(V.getSize(), 0);
  // The norm of (0, -3, 4) is 5. With a single column there is nothing to do from the right, so V
  // is exactly the identity.
  Matrix<T> column = matrixOf<T>({{0}, {-3}, {4}});
  column.householderBidiag(&U, &V);
  EXPECT_NEAR(column(0, 0), T(5), 10 * tolerance<T>());
  EXPECT_EQ(column(1, 0), T(0));
  EXPECT_EQ(distanceFromIdentity(V), 0);
  // Columns already on the axis with a positive element must not be reflected, so no rounding
  // enters and the distances are exactly 0.
  Matrix<T> identity = matrixOf<T>({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  identity.householderBidiag(&U, &V);
  EXPECT_EQ(distanceFromIdentity(identity), 0);
  EXPECT_EQ(distanceFromIdentity(U), 0);
  EXPECT_EQ(distanceFromIdentity(V), 0);
  // A negative last diagonal element is reflected by beta = 2 with its row of U.
  Matrix<T> negative = matrixOf<T>({{2, 0}, {0, -3}});
  negative.householderBidiag(&U, &V);
  EXPECT_EQ(negative(1, 1), T(3));
  EXPECT_EQ(U(1, 1), T(-1));
  Matrix<T> wide = matrixOf<T>({{1, 2, 3}, {4, 5, 6}});
  const Matrix<T> original = wide;
  // A 1x1 marker: if the refused call had already set up U for the two rows, its size would no
  // longer be 1.
  U = squareOf<T>({{7}});
  expectError<SizeError>([&] { wide.householderBidiag(&U, nullptr); },
                         "Cannot perform bidiagonalization of (n,p) matrix with p > n",
                         "Matrix<T> Matrix<T>::householderBidiag(...) const");
  EXPECT_TRUE(wide == original);
  EXPECT_EQ(U.getSize(), 1);
}

}  // namespace
