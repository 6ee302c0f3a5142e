// Special square matrices, diagonals, the trace and the symmetry and handedness tests.
#include <cmath>
#include <functional>
#include <limits>

#include "core/sizeerror.h"
#include "core/typeerror.h"
#include "linalg/qavelsquarematrix.h"
#include "tests/common/testing.h"
#include "tests/linalg/matrix_testing.h"

using namespace matrixtest;

namespace {

template <class T>
class SquareMatrixSpecial : public ::testing::Test {};
TYPED_TEST_SUITE(SquareMatrixSpecial, SquareTypes);

template <class T>
SquareMatrix<T> squareOf(int n, std::initializer_list<long double> values, bool contiguous = false) {
  // The n * n values are listed row by row. The storage flag goes to the intermediate matrix, and
  // the tests rely on the square matrix built from it having that mode.
  return SquareMatrix<T>(matrixOf<T>(n, n, values, contiguous));
}

TYPED_TEST(SquareMatrixSpecial, BuildersWithAnOrderResize) {
  using T = TypeParam;
  // The matrix starts empty and passes through orders 2, 3 and 2, so the builders have to both
  // grow and shrink it.
  SquareMatrix<T> m;
  m.setZeros(2);
  EXPECT_EQ(m, matrixOf<T>(2, 2, {0, 0, 0, 0}));
  m.setOnes(3);
  EXPECT_EQ(m, matrixOf<T>(3, 3, {1, 1, 1, 1, 1, 1, 1, 1, 1}));
  m.setIdentity(2);
  EXPECT_EQ(m, matrixOf<T>(2, 2, {1, 0, 0, 1}));
  EXPECT_TRUE(hasStorage(m, false));
  // The base forms stay reachable on a square matrix.
  m.setZeros(2, 2);
  EXPECT_EQ(m.getSize(), 2);
  // The square matrix's own getSize returns the order as one number and hides the base version, so
  // the pair of sizes needs the qualified call.
  EXPECT_EQ(m.Matrix<T>::getSize(), sizes(2, 2));
}

TYPED_TEST(SquareMatrixSpecial, SetIdentityKeepsTheStorageOfTheSameOrder) {
  using T = TypeParam;
  // The storage starts contiguous. Asking for the same order must keep it, while a change to order
  // 2 gives the default mode with separate rows.
  SquareMatrix<T> m(Matrix<T>(3, 3, true));
  m.setIdentity(3);
  EXPECT_TRUE(hasStorage(m, true));
  EXPECT_EQ(m, matrixOf<T>(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}));
  m.setIdentity(2);
  EXPECT_TRUE(hasStorage(m, false));
}

TYPED_TEST(SquareMatrixSpecial, SizeKeepingBuildersZeroTheRest) {
  using T = TypeParam;
  SquareMatrix<T> m(3);
  // Filling with 7 first makes any element a builder fails to clear visible in the comparison.
  m.fill(T(7));
  m.setDiagonal(T(2));
  EXPECT_EQ(m, matrixOf<T>(3, 3, {2, 0, 0, 0, 2, 0, 0, 0, 2}));
  m.setDiagonal(vectorOf<T>({1, 2, 3}));
  EXPECT_EQ(m, matrixOf<T>(3, 3, {1, 0, 0, 0, 2, 0, 0, 0, 3}));
  // The off-diagonals of an order 3 matrix have two elements, starting at (0, 1) above the
  // diagonal and at (1, 0) below it.
  m.setUpperBidiagonal(vectorOf<T>({1, 2, 3}), vectorOf<T>({4, 5}));
  EXPECT_EQ(m, matrixOf<T>(3, 3, {1, 4, 0, 0, 2, 5, 0, 0, 3}));
  m.setLowerBidiagonal(vectorOf<T>({1, 2, 3}), vectorOf<T>({4, 5}));
  EXPECT_EQ(m, matrixOf<T>(3, 3, {1, 0, 0, 4, 2, 0, 0, 5, 3}));
  const Vector<T> d = vectorOf<T>({1, 2, 3}), u = vectorOf<T>({4, 5}), l = vectorOf<T>({6, 7});
  // The upper diagonal is passed before the lower one. Their values differ, so swapping the two
  // would show both in the matrix and in what the readers return.
  m.setTridiagonal(d, u, l);
  EXPECT_EQ(m, matrixOf<T>(3, 3, {1, 4, 0, 6, 2, 5, 0, 7, 3}));
  EXPECT_EQ(m.diagonal(), d);
  EXPECT_EQ(m.upperDiagonal(), u);
  EXPECT_EQ(m.lowerDiagonal(), l);
}

TYPED_TEST(SquareMatrixSpecial, BuilderSizeErrorsKeepTheDefaultMessageAndChangeNothing) {
  using T = TypeParam;
  const char* const defaultMessage = "Undocumented size error";
  for (int n : {0, 3}) {
    SquareMatrix<T> m(n);
    m.fill(T(7));
    const Matrix<T> before = m;
    // The off-diagonal length is held at 0 for an empty matrix, where n - 1 would be negative. A
    // length of n + 1 is wrong for the diagonal, which takes n, and for an off-diagonal, which
    // takes n - 1.
    const Vector<T> d(n), e(n > 0 ? n - 1 : 0), wrong(n + 1);
    struct Case {
      std::function<void()> call;
      const char* where;
    };
    const Case cases[] = {
        {[&] { m.setDiagonal(wrong); }, "void SquareMatrix<T>::setDiagonal(const Vector<T>&)"},
        {[&] { m.setUpperBidiagonal(wrong, e); },
         "void SquareMatrix<T>::setUpperBidiagonal(const Vector<T>&, const Vector<T>&)"},
        {[&] { m.setUpperBidiagonal(d, wrong); },
         "void SquareMatrix<T>::setUpperBidiagonal(const Vector<T>&, const Vector<T>&)"},
        {[&] { m.setLowerBidiagonal(d, wrong); },
         "void SquareMatrix<T>::setLowerBidiagonal(const Vector<T>&, const Vector<T>&)"},
        {[&] { m.setTridiagonal(d, wrong, e); }, "void SquareMatrix<T>::setTridiagonal(...)"},
        {[&] { m.setTridiagonal(d, e, wrong); }, "void SquareMatrix<T>::setTridiagonal(...)"},
    };
    for (const Case& c : cases) expectError<SizeError>(c.call, defaultMessage, c.where);
    // The sizes must be checked before the old elements are cleared, otherwise the 7s would be
    // gone after a failed call.
    EXPECT_EQ(m, before);
  }
  // An empty matrix would need off-diagonals of -1 elements.
  SquareMatrix<T> empty;
  expectError<SizeError>([&] { empty.setTridiagonal(Vector<T>(), Vector<T>(), Vector<T>()); }, defaultMessage,
                         "void SquareMatrix<T>::setTridiagonal(...)");
  // At order 1 the off-diagonals have 1 - 1 = 0 elements, so empty vectors are the correct
  // arguments and only the diagonal is written.
  SquareMatrix<T> one(1);
  one.setUpperBidiagonal(vectorOf<T>({5}), Vector<T>());
  EXPECT_EQ(one, matrixOf<T>(1, 1, {5}));
  one.setTridiagonal(vectorOf<T>({6}), Vector<T>(), Vector<T>());
  EXPECT_EQ(one, matrixOf<T>(1, 1, {6}));
}

TYPED_TEST(SquareMatrixSpecial, PastersWriteOneDiagonalOnly) {
  using T = TypeParam;
  for (bool contiguous : storageModes) {
    // Unlike the builders, the pasters leave the other elements alone. The five calls below cover
    // 3 + 2 + 2 + 1 + 1 = 9 cells, so together they replace the whole matrix without overlapping.
    SquareMatrix<T> m = squareOf<T>(3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, contiguous);
    m.pasteDiagonal(vectorOf<T>({0, 0, 0}));
    m.pasteUpperDiagonal(vectorOf<T>({-1, -2}));
    m.pasteLowerDiagonal(vectorOf<T>({-3, -4}));
    // The second diagonals lie two places from the main one and have n - 2 elements, here a single
    // corner each.
    m.pasteUpperDiagonal2(vectorOf<T>({10}));
    m.pasteLowerDiagonal2(vectorOf<T>({20}));
    EXPECT_EQ(m, matrixOf<T>(3, 3, {0, -1, 10, -3, 0, -2, 20, -4, 0}));
    EXPECT_TRUE(hasStorage(m, contiguous));
  }
}

TYPED_TEST(SquareMatrixSpecial, PasterSizeErrors) {
  using T = TypeParam;
  const char* const message = "Incompatible matrix and vector dimensions";
  SquareMatrix<T> m = squareOf<T>(3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  const Matrix<T> before = m;
  // The diagonals of an order 3 matrix hold three, two or one elements, so four is too long for
  // every paster.
  const Vector<T> four(4);
  struct Case {
    std::function<void()> call;
    const char* where;
  };
  const Case cases[] = {
      {[&] { m.pasteDiagonal(four); }, "void SquareMatrix<T>::pasteDiagonal(...)"},
      {[&] { m.pasteUpperDiagonal(four); }, "void SquareMatrix<T>::pasteUpperDiagonal(...)"},
      {[&] { m.pasteUpperDiagonal2(four); }, "void SquareMatrix<T>::pasteUpperDiagonal2(...)"},
      {[&] { m.pasteLowerDiagonal(four); }, "void SquareMatrix<T>::pasteLowerDiagonal(...)"},
      {[&] { m.pasteLowerDiagonal2(four); }, "void SquareMatrix<T>::pasteLowerDiagonal2(...)"},
  };
  for (const Case& c : cases) expectError<SizeError>(c.call, message, c.where);
  EXPECT_EQ(m, before);
  // At order 1 the first off-diagonals need 0 elements and accept an empty vector. The second ones
  // would need 1 - 2 = -1, which no vector has, so even an empty one is refused.
  SquareMatrix<T> one = squareOf<T>(1, {4});
  one.pasteUpperDiagonal(Vector<T>());
  one.pasteLowerDiagonal(Vector<T>());
  EXPECT_EQ(one, matrixOf<T>(1, 1, {4}));
  expectError<SizeError>([&] { one.pasteUpperDiagonal2(Vector<T>()); }, message,
                         "void SquareMatrix<T>::pasteUpperDiagonal2(...)");
  expectError<SizeError>([&] { one.pasteLowerDiagonal2(Vector<T>()); }, message,
                         "void SquareMatrix<T>::pasteLowerDiagonal2(...)");
  // Order 2 is the smallest that accepts the second diagonals: they need 2 - 2 = 0 elements, and
  // pasting them changes nothing.
  SquareMatrix<T> two = squareOf<T>(2, {1, 2, 3, 4});
  two.pasteUpperDiagonal2(Vector<T>());
  two.pasteLowerDiagonal2(Vector<T>());
  EXPECT_EQ(two, matrixOf<T>(2, 2, {1, 2, 3, 4}));
}

TYPED_TEST(SquareMatrixSpecial, ReadersOfSmallMatrices) {
  using T = TypeParam;
  const SquareMatrix<T> one = squareOf<T>(1, {4});
  EXPECT_EQ(one.upperDiagonal().getSize(), 0);
  EXPECT_EQ(one.lowerDiagonal().getSize(), 0);
  EXPECT_EQ(one.diagonal(), vectorOf<T>({4}));
  // Reading an off-diagonal of an empty matrix gives an empty vector and not an error, unlike
  // building one from empty vectors.
  const SquareMatrix<T> empty;
  EXPECT_EQ(empty.diagonal().getSize(), 0);
  EXPECT_EQ(empty.upperDiagonal().getSize(), 0);
  EXPECT_EQ(empty.lowerDiagonal().getSize(), 0);
}

TYPED_TEST(SquareMatrixSpecial, TraceAddsTheDiagonal) {
  using T = TypeParam;
  // The 9s lie off the diagonal and would spoil the total if they were added: 1 + 2 + 3 = 6.
  EXPECT_EQ(squareOf<T>(3, {1, 9, 9, 9, 2, 9, 9, 9, 3}).trace(), T(6));
  EXPECT_EQ(SquareMatrix<T>().trace(), T(0));
}

TYPED_TEST(SquareMatrixSpecial, SymmetryTests) {
  using T = TypeParam;
  EXPECT_TRUE(squareOf<T>(2, {0, 1, -1, 0}).isAntiSymmetrical());
  EXPECT_FALSE(squareOf<T>(2, {0, 1, 1, 0}).isAntiSymmetrical());
  EXPECT_TRUE(squareOf<T>(2, {0, 1, 1, 0}).isSymmetrical());
  EXPECT_FALSE(squareOf<T>(2, {0, 1, -1, 0}).isSymmetrical());
  EXPECT_TRUE(squareOf<T>(3, {1, 2, 3, 2, 5, 6, 3, 6, 9}).isSymmetrical());
  // Only the pair (1, 2) and (2, 1) differs, 6 against 7, so the test must reach the last pair of
  // elements.
  EXPECT_FALSE(squareOf<T>(3, {1, 2, 3, 2, 5, 6, 3, 7, 9}).isSymmetrical());
  // Orders 0 and 1 have no off-diagonal pairs to violate either property. The single element is 0
  // because the anti-symmetric test also looks at the diagonal.
  for (const SquareMatrix<T>& small : {SquareMatrix<T>(), SquareMatrix<T>(squareOf<T>(1, {0}))}) {
    EXPECT_TRUE(small.isSymmetrical());
    EXPECT_TRUE(small.isAntiSymmetrical());
  }
}

// The diagonal of an anti-symmetric matrix equals its own negation: zero.
TYPED_TEST(SquareMatrixSpecial, ANonZeroDiagonalIsNotAntiSymmetrical) {
  using T = TypeParam;
  // The off-diagonal zeros of the identity satisfy the anti-symmetric condition, so the ones on
  // the diagonal alone must cause the refusal.
  SquareMatrix<T> identity;
  identity.setIdentity(3);
  EXPECT_FALSE(identity.isAntiSymmetrical());
  EXPECT_FALSE(squareOf<T>(2, {0, 1, -1, 2}).isAntiSymmetrical());
  EXPECT_FALSE(squareOf<T>(1, {5}).isAntiSymmetrical());
}

TEST(SquareMatrixSpecialByType, NaNOnlyMattersOffTheDiagonal) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  SquareMatrix<double> m = squareOf<double>(2, {1, 2, 2, 1});
  // A diagonal element has no partner, so comparing it with itself would wrongly reject a NaN
  // there. Off the diagonal a NaN equals nothing, and the pair fails.
  m(0, 0) = nan;
  EXPECT_TRUE(m.isSymmetrical());
  m(0, 0) = 1;
  m(1, 0) = nan;
  EXPECT_FALSE(m.isSymmetrical());
  // Negative zero compares equal to positive zero, so the sign of a zero on the diagonal does not
  // matter.
  EXPECT_TRUE(squareOf<double>(2, {-0.0L, 1, -1, 0}).isAntiSymmetrical());
}

TYPED_TEST(SquareMatrixSpecial, RightHandedColumns) {
  using T = TypeParam;
  EXPECT_TRUE(squareOf<T>(3, {1, 0, 0, 0, 1, 0, 0, 0, 1}).isRHSystem());
  // Swapping the first two columns reverses their vector product, which then points against the
  // third column.
  EXPECT_FALSE(squareOf<T>(3, {0, 1, 0, 1, 0, 0, 0, 0, 1}).isRHSystem());
  // A zero third column gives a scalar product of 0 with the vector product of the other two, and
  // that boundary counts as right-handed.
  EXPECT_TRUE(squareOf<T>(3, {1, 0, 0, 0, 1, 0, 0, 0, 0}).isRHSystem());
  // The columns are the z, x and y axes. This is a cyclic order, and z cross x is y, so the system
  // stays right-handed.
  EXPECT_TRUE(squareOf<T>(3, {0, 1, 0, 0, 0, 1, 1, 0, 0}).isRHSystem());
  for (int n : {0, 1, 2, 4}) {
    SquareMatrix<T> m;
    m.setIdentity(n);
    // The size is checked by the vector product of the columns and not by the matrix, which is why
    // the expected message speaks of vectors.
    expectError<SizeError>([&] { m.isRHSystem(); }, "At least one vector have a size different from 3",
                           "Vector vectorProduct(const Vector&) const");
  }
}

TYPED_TEST(SquareMatrixSpecial, HilbertHoldsDoubleQuotients) {
  using T = TypeParam;
  // The quotients would not fit an integer type, so the call must throw there. The matrix keeps
  // order 2 and its 3s although order 3 was requested.
  if constexpr (std::is_same_v<T, int>) {
    SquareMatrix<int> m(2);
    m.fill(3);
    expectError<TypeError>([&] { m.setHilbert(3); }, "Method not available for type 'int'",
                           "void SquareMatrix<int>::setHilbert(const int)");
    EXPECT_EQ(m, matrixOf<int>(2, 2, {3, 3, 3, 3}));
  } else {
    SquareMatrix<T> m;
    m.setHilbert(3);
    ASSERT_EQ(m.getSize(), 3);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_EQ(m(i, j), T(1.0 / double(i + j + 1)));
    EXPECT_EQ(m(0, 2), T(1.0 / 3.0));
    for (int n : {0, -2}) {
      SquareMatrix<T> two(2);
      // An order of zero or less keeps the present order and still fills the matrix: (0, 1)
      // becomes 1 / 2 and (1, 1) becomes 1 / 3.
      two.setHilbert(n);
      EXPECT_EQ(two.getSize(), 2);
      EXPECT_EQ(two(1, 1), T(1.0 / 3.0));
      EXPECT_EQ(two(0, 1), T(0.5));
    }
    SquareMatrix<T> empty;
    empty.setHilbert(0);
    EXPECT_EQ(empty.getSize(), 0);
  }
}

}  // namespace
