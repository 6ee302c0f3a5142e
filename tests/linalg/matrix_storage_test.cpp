// Matrix and square matrix storage: the two storage modes, resizing, copies, assignment, swap.
#include <new>

#include "core/sizeerror.h"
#include "linalg/qavelsquarematrix.h"
#include "tests/common/testing.h"
#include "tests/linalg/matrix_testing.h"

using namespace matrixtest;

namespace {

template <class T>
class MatrixStorage : public ::testing::Test {};
TYPED_TEST_SUITE(MatrixStorage, ElementTypes);

TYPED_TEST(MatrixStorage, DefaultMatrixIsEmptyWithPerRowStorage) {
  const Matrix<TypeParam> m;
  EXPECT_EQ(m.getSize1(), 0);
  EXPECT_EQ(m.getSize2(), 0);
  EXPECT_EQ(m.getSize(), vectorOf<int>({0, 0}));
  // isOwner() speaks of the single block. It is false here although in this mode the rows own
  // their elements themselves.
  EXPECT_FALSE(m.isOwner());
}

TYPED_TEST(MatrixStorage, SizingConstructorGivesTheModeItNames) {
  for (bool contiguous : storageModes) {
    const Matrix<TypeParam> m(3, 4, contiguous);
    EXPECT_EQ(m.getSize(), vectorOf<int>({3, 4}));
    EXPECT_TRUE(hasStorage(m, contiguous));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m[i].getSize(), 4);
  }
  // The mode is remembered even when there is nothing to store.
  EXPECT_TRUE(Matrix<TypeParam>(0, 0, true).isOwner());
}

TYPED_TEST(MatrixStorage, SizeQueries) {
  const Matrix<TypeParam> m(2, 5);
  // Starting from -1 shows that both outputs are really written.
  int n = -1, p = -1;
  m.getSize(n, p);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(p, 5);
  EXPECT_EQ(m.getSize(1), 2);
  EXPECT_EQ(m.getSize(2), 5);
  // The one-argument form counts dimensions from 1 and answers 0 for a dimension that does not
  // exist.
  EXPECT_EQ(m.getSize(0), 0);
  EXPECT_EQ(m.getSize(3), 0);
}

TYPED_TEST(MatrixStorage, SetSizeToTheSameSizesKeepsStorageModeAndElements) {
  using T = TypeParam;
  for (bool contiguous : storageModes) {
    Matrix<T> m = matrixOf<T>(2, 3, {1, 0, 1, 1, 1, 0}, contiguous);
    const Matrix<T> before = m;
    const T* row0 = m[0].data();
    // The opposite mode is requested, yet equal sizes make the call a no-op: the mode argument
    // counts just when the storage is rebuilt, and pointers into the rows stay valid.
    m.setSize(2, 3, !contiguous);
    EXPECT_TRUE(hasStorage(m, contiguous));
    EXPECT_EQ(m[0].data(), row0);
    EXPECT_EQ(m, before);
  }
}

TYPED_TEST(MatrixStorage, SetSizeToOtherSizesRebuildsInTheNamedMode) {
  // All four changes of mode are run, since tearing down views on a block differs from tearing
  // down owning rows.
  for (bool from : storageModes)
    for (bool to : storageModes) {
      Matrix<TypeParam> m(2, 3, from);
      m.setSize(4, 2, to);
      EXPECT_EQ(m.getSize(), vectorOf<int>({4, 2}));
      EXPECT_TRUE(hasStorage(m, to));
    }
}

TYPED_TEST(MatrixStorage, SetSizeFromAVectorUsesPerRowStorage) {
  Matrix<TypeParam> m(1, 1, true);
  // The first two entries are the sizes and the 9 is ignored. This form takes no mode, so the
  // former single block gives way to one allocation per row.
  m.setSize(vectorOf<int>({4, 5, 9}));
  EXPECT_EQ(m.getSize(), vectorOf<int>({4, 5}));
  EXPECT_TRUE(hasStorage(m, false));
}

TYPED_TEST(MatrixStorage, CopyIsDeepAndKeepsTheSourceMode) {
  using T = TypeParam;
  for (bool contiguous : storageModes) {
    const Matrix<T> m = matrixOf<T>(2, 2, {1, 0, 0, 1}, contiguous);
    Matrix<T> copy(m);
    EXPECT_EQ(copy, m);
    EXPECT_TRUE(hasStorage(copy, contiguous));
    EXPECT_NE(copy[0].data(), m[0].data());
    // Writing to the copy and then reading the source shows that they share no elements.
    copy(0, 0) = T(0);
    EXPECT_EQ(m(0, 0), T(1));
  }
  const Matrix<T> empty(0, 0, true);
  // Copy construction from an empty contiguous matrix drops the block flag, whereas assignment
  // from one, tested below, takes it over.
  EXPECT_FALSE(Matrix<T>(empty).isOwner());
}

TYPED_TEST(MatrixStorage, MoveLeavesTheSourceEmpty) {
  using T = TypeParam;
  Matrix<T> m = matrixOf<T>(2, 2, {1, 0, 0, 1}, true);
  // The address is taken before the move, because the block is handed over and not copied.
  const T* block = m[0].data();
  Matrix<T> moved(std::move(m));
  EXPECT_EQ(moved[0].data(), block);
  EXPECT_TRUE(hasStorage(moved, true));
  // Reading a moved-from matrix is intended here: it must be a proper 0 x 0 matrix, not one in an
  // unspecified state.
  EXPECT_EQ(m.getSize(), vectorOf<int>({0, 0}));
}

TYPED_TEST(MatrixStorage, AssignmentOfEqualSizesWritesThroughTheTarget) {
  using T = TypeParam;
  const Matrix<T> source = matrixOf<T>(2, 3, {1, 1, 0, 0, 1, 1});
  // Target and source differ in mode but not in sizes, so the elements are written into the
  // existing block. Row pointers held by a caller keep seeing the target.
  Matrix<T> target(2, 3, true);
  const T* block = target[0].data();
  target = source;
  EXPECT_EQ(target, source);
  EXPECT_TRUE(hasStorage(target, true));
  EXPECT_EQ(target[0].data(), block);
}

TYPED_TEST(MatrixStorage, AssignmentOfOtherSizesTakesTheSourceMode) {
  using T = TypeParam;
  for (bool contiguous : storageModes) {
    const Matrix<T> source = matrixOf<T>(2, 3, {1, 1, 0, 0, 1, 1}, contiguous);
    // The target starts in the opposite mode, so the mode checked below can come from nowhere but
    // the source.
    Matrix<T> target(4, 4, !contiguous);
    target = source;
    EXPECT_EQ(target, source);
    EXPECT_TRUE(hasStorage(target, contiguous));
  }
  Matrix<T> target(2, 3);
  target = Matrix<T>(0, 0, true);
  EXPECT_EQ(target.getSize(), vectorOf<int>({0, 0}));
  EXPECT_TRUE(target.isOwner());
}

TYPED_TEST(MatrixStorage, SelfAssignmentChangesNothing) {
  using T = TypeParam;
  Matrix<T> m = matrixOf<T>(2, 2, {1, 0, 1, 1}, true);
  const Matrix<T> before = m;
  const Matrix<T>& alias = m;
  // Releasing the target's storage before reading the source would lose the elements here, since
  // both are the same object.
  m = alias;
  EXPECT_EQ(m, before);
  EXPECT_TRUE(hasStorage(m, true));
}

// The bool of this constructor chooses between row and column and is not the storage mode,
// although the sizing constructor also ends in a bool. Both results store their rows separately.
TYPED_TEST(MatrixStorage, VectorConstructorMakesOneRowOrOneColumn) {
  using T = TypeParam;
  const Vector<T> v = vectorOf<T>({1, 0, 1});
  const Matrix<T> row(v, true);
  const Matrix<T> column(v, false);
  EXPECT_EQ(row, matrixOf<T>(1, 3, {1, 0, 1}));
  EXPECT_EQ(column, matrixOf<T>(3, 1, {1, 0, 1}));
  EXPECT_TRUE(hasStorage(row, false));
  EXPECT_TRUE(hasStorage(column, false));
  // An empty vector keeps the dimension of length one: it becomes 1 x 0 as a row and 0 x 1 as a
  // column.
  EXPECT_EQ(Matrix<T>(Vector<T>(), true).getSize(), vectorOf<int>({1, 0}));
  EXPECT_EQ(Matrix<T>(Vector<T>(), false).getSize(), vectorOf<int>({0, 1}));
}

TYPED_TEST(MatrixStorage, SwapExchangesSizesElementsAndModes) {
  using T = TypeParam;
  Matrix<T> a = matrixOf<T>(2, 3, {1, 0, 1, 0, 1, 0}, true);
  Matrix<T> b = matrixOf<T>(4, 1, {0, 1, 1, 0});
  // Deep copies serve as the reference, because both operands change.
  const Matrix<T> a0 = a, b0 = b;
  a.swap(b);
  EXPECT_EQ(a, b0);
  EXPECT_EQ(b, a0);
  EXPECT_TRUE(hasStorage(a, false));
  EXPECT_TRUE(hasStorage(b, true));
}

TYPED_TEST(MatrixStorage, ClearLeavesAnEmptyMatrixThatCanBeUsedAgain) {
  using T = TypeParam;
  for (bool contiguous : storageModes) {
    Matrix<T> m(3, 2, contiguous);
    m.clear();
    EXPECT_EQ(m.getSize(), vectorOf<int>({0, 0}));
    // Clearing also resets the block flag, so a contiguous matrix ends up like a default one.
    EXPECT_FALSE(m.isOwner());
    // Clearing an already empty matrix must leave it fit for the resize that follows.
    m.clear();
    m.setSize(2, 2, contiguous);
    m.setOnes();
    EXPECT_EQ(m, matrixOf<T>(2, 2, {1, 1, 1, 1}));
  }
}

TYPED_TEST(MatrixStorage, NegativeSizesHoldNoElementsAndStayUsable) {
  using T = TypeParam;
  for (bool contiguous : storageModes) {
    Matrix<T> rowsNegative(-2, 3, contiguous);
    // The negative size is reported as given, not clamped to zero, so loops up to getSize1()
    // simply do not run.
    EXPECT_EQ(rowsNegative.getSize1(), -2);
    rowsNegative.setSize(1, 1, contiguous);
    EXPECT_EQ(rowsNegative.getSize(), vectorOf<int>({1, 1}));
  }
  // Per-row storage accepts negative columns. With one block the same sizes throw, as the next
  // test shows.
  Matrix<T> columnsNegative(2, -1, false);
  EXPECT_EQ(columnsNegative.getSize2(), -1);
  columnsNegative = matrixOf<T>(1, 1, {1});
  EXPECT_EQ(columnsNegative, matrixOf<T>(1, 1, {1}));
}

// The block of n x p elements cannot be allocated for p < 0: the sizes, the empty rows and the
// flag are set by then, and the matrix can still be assigned, resized and destroyed.
TYPED_TEST(MatrixStorage, ContiguousStorageOfNegativeColumnsFailsToAllocate) {
  using T = TypeParam;
  // The block would need 2 * -1 = -2 elements, and new[] answers a negative count with this
  // exception.
  EXPECT_THROW(Matrix<T>(2, -1, true), std::bad_array_new_length);
  Matrix<T> m = matrixOf<T>(1, 2, {1, 0});
  EXPECT_THROW(m.setSize(2, -1, true), std::bad_array_new_length);
  EXPECT_EQ(m.getSize(), vectorOf<int>({2, -1}));
  EXPECT_TRUE(m.isOwner());
  EXPECT_EQ(m[0].getSize(), 0);
  EXPECT_EQ(m[1].getSize(), 0);
  m = matrixOf<T>(2, 2, {1, 0, 0, 1}, true);
  EXPECT_EQ(m, matrixOf<T>(2, 2, {1, 0, 0, 1}));
  // The second failure starts from an intact contiguous matrix and is followed by a resize instead
  // of an assignment, so both ways out of the half-built state are run.
  EXPECT_THROW(m.setSize(1, -3, true), std::bad_array_new_length);
  m.setSize(3, 1, false);
  EXPECT_TRUE(hasStorage(m, false));
}

// Without columns a contiguous matrix still holds its (empty) block, every row a view on it.
TYPED_TEST(MatrixStorage, ContiguousMatrixWithoutColumnsHasViewRows) {
  using T = TypeParam;
  Matrix<T> m(3, 0, true);
  // hasStorage() skips the view check when there are no columns, so the rows are asked directly.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(m[i].isShallow());
  EXPECT_TRUE(m == Matrix<T>(3, 0, false));
  m.setSize(2, 2, true);
  EXPECT_TRUE(hasStorage(m, true));
}

// Square matrices.

template <class T>
class SquareMatrixStorage : public ::testing::Test {};
TYPED_TEST_SUITE(SquareMatrixStorage, SquareTypes);

const char* const unequalSizes = "Arguments n and p have distinct values.";
// Every refused change of size in the tests below reports this signature, whichever method was
// called, because they all arrive at setSize().
const char* const squareSetSize = "void SquareMatrix<T>::setSize(const int, const int)";

TYPED_TEST(SquareMatrixStorage, ConstructionFromAnOrder) {
  const SquareMatrix<TypeParam> m(3);
  EXPECT_EQ(m.getSize(), 3);
  EXPECT_EQ(m.getSize1(), 3);
  EXPECT_EQ(m.getSize2(), 3);
  EXPECT_TRUE(hasStorage(m, false));
  EXPECT_EQ(SquareMatrix<TypeParam>(0).getSize(), 0);
  EXPECT_EQ(SquareMatrix<TypeParam>().getSize(), 0);
}

TYPED_TEST(SquareMatrixStorage, UnequalSizesAreRefusedAndChangeNothing) {
  using T = TypeParam;
  SquareMatrix<T> m(matrixOf<T>(2, 2, {1, 2, 3, 4}));
  const Matrix<T> before = m;
  // Through this reference the calls go to members of Matrix, yet the errors name SquareMatrix, so
  // the resize they trigger is dispatched to the derived class.
  Matrix<T>& asMatrix = m;
  for (bool contiguous : storageModes)
    expectError<SizeError>([&] { m.setSize(2, 3, contiguous); }, unequalSizes, squareSetSize);
  expectError<SizeError>([&] { asMatrix.setSize(vectorOf<int>({4, 5})); }, unequalSizes, squareSetSize);
  expectError<SizeError>([&] { asMatrix = matrixOf<T>(2, 3, {1, 2, 3, 4, 5, 6}); }, unequalSizes,
                         squareSetSize);
  expectError<SizeError>([&] { asMatrix.setOnes(2, 3); }, unequalSizes, squareSetSize);
  expectError<SizeError>([&] { asMatrix.setZeros(2, 3); }, unequalSizes, squareSetSize);
  // The refusal comes before any storage is touched, so six failed calls leave sizes and elements
  // as they were.
  EXPECT_EQ(m, before);
  asMatrix.setSize(vectorOf<int>({4, 4}));
  EXPECT_EQ(m.getSize(), 4);
}

TYPED_TEST(SquareMatrixStorage, SetSizeOfAnOrderNamesTheMode) {
  SquareMatrix<TypeParam> m(3);
  m.setSize(4, true);
  EXPECT_EQ(m.getSize(), 4);
  EXPECT_TRUE(hasStorage(m, true));
  // The order is already 4, so the request for per-row storage is ignored, as in a plain matrix.
  m.setSize(4, 4, false);
  EXPECT_TRUE(hasStorage(m, true));
}

TYPED_TEST(SquareMatrixStorage, ConversionFromAMatrix) {
  using T = TypeParam;
  for (bool contiguous : storageModes) {
    const Matrix<T> m = matrixOf<T>(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, contiguous);
    const SquareMatrix<T> square(m);
    EXPECT_EQ(square, m);
    EXPECT_TRUE(hasStorage(square, contiguous));
  }
  // Here the constructor itself refuses, with the default text of SizeError, and not setSize()
  // with its message on unequal arguments.
  expectError<SizeError>([] { SquareMatrix<T>(Matrix<T>(2, 3)); }, SizeError().getWhat(),
                         "SquareMatrix<T>::SquareMatrix(const Matrix<T>&)");
  const SquareMatrix<T> empty(Matrix<T>(0, 0, true));
  EXPECT_EQ(empty.getSize(), 0);
  // The block flag of an empty source is dropped, as when a plain matrix is copied.
  EXPECT_FALSE(empty.isOwner());
}

TYPED_TEST(SquareMatrixStorage, AssignmentOfASquareMatrixResizes) {
  using T = TypeParam;
  SquareMatrix<T> m(2);
  Matrix<T>& asMatrix = m;
  Matrix<T> five(5, 5, true);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) five(i, j) = T(5 * i + j);
  // Assignment through the base may change the order from 2 to 5 because the source is square. As
  // the sizes differ, the target also takes over its contiguous mode.
  asMatrix = five;
  EXPECT_EQ(m.getSize(), 5);
  EXPECT_EQ(m, five);
  EXPECT_TRUE(hasStorage(m, true));
  const SquareMatrix<T> copy = m;
  EXPECT_EQ(copy.getSize(), 5);
}

// The storage members exist for every element type.
template <class T>
class SquareMatrixStorageAllTypes : public ::testing::Test {};
TYPED_TEST_SUITE(SquareMatrixStorageAllTypes, ElementTypes);

TYPED_TEST(SquareMatrixStorageAllTypes, EmptyMatrixResizesOnlyToSquares) {
  SquareMatrix<TypeParam> m;
  Matrix<TypeParam>& asMatrix = m;
  // Growing from 0 x 0 through the base reference has to pass the same check on equal sizes as any
  // later resize.
  asMatrix.setSize(2, 2, true);
  EXPECT_EQ(m.getSize1(), 2);
  expectError<SizeError>([&] { asMatrix.setSize(2, 1, false); }, unequalSizes, squareSetSize);
}

}  // namespace
