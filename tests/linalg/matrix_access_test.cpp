// Matrix element, row, column and block access, conversion, filling and mapping.
#include <utility>
#include <vector>

#include "core/sizeerror.h"
#include "core/usageerror.h"
#include "linalg/qavelsquarematrix.h"
#include "tests/common/testing.h"
#include "tests/linalg/matrix_testing.h"

using namespace matrixtest;

namespace {

template <class T>
class MatrixAccess : public ::testing::Test {};
TYPED_TEST_SUITE(MatrixAccess, ElementTypes);

// 3 x 4 with element (i, j) = 10 i + j, in T.
template <class T>
Matrix<T> numbered(bool contiguous) {
  Matrix<T> m(3, 4, contiguous);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) m(i, j) = as<T>(10 * i + j);
  return m;
}

TYPED_TEST(MatrixAccess, ElementsAndRowsAreReachedInPlace) {
  using T = TypeParam;
  for (bool contiguous : storageModes) {
    Matrix<T> m = numbered<T>(contiguous);
    EXPECT_EQ(&m(1, 2), &m[1][2]);
    // The index vector may be longer than two: the first two entries select the element and the 7
    // is ignored.
    EXPECT_EQ(&m(vectorOf<int>({2, 3, 7})), &m(2, 3));
    const Matrix<T>& constant = m;
    EXPECT_EQ(&constant(vectorOf<int>({1, 0})), &m(1, 0));
    EXPECT_EQ(&constant[2], &m[2]);
    m(2, 1) = as<T>(5);
    EXPECT_EQ(constant(2, 1), as<T>(5));
  }
}

TYPED_TEST(MatrixAccess, GetRowAndGetColumnCopy) {
  using T = TypeParam;
  for (bool contiguous : storageModes) {
    const Matrix<T> m = numbered<T>(contiguous);
    Vector<T> row = m.getRow(1);
    EXPECT_FALSE(row.isShallow());
    EXPECT_EQ(row, vectorOf<T>({10, 11, 12, 13}));
    row[0] = as<T>(99);
    EXPECT_EQ(m(1, 0), as<T>(10));
    EXPECT_EQ(m.getColumn(2), vectorOf<T>({2, 12, 22}));
    // Owning and of the wrong length, so getColumn has to shrink it to the three rows.
    Vector<T> column(7);
    m.getColumn(column, 3);
    EXPECT_EQ(column, vectorOf<T>({3, 13, 23}));
  }
}

TYPED_TEST(MatrixAccess, GetColumnIntoAViewWritesThroughOrRefusesAnotherLength) {
  using T = TypeParam;
  const Matrix<T> m = numbered<T>(false);
  T memory[4] = {as<T>(7), as<T>(7), as<T>(7), as<T>(7)};
  // The view covers three of the four elements; the last one keeps its value and shows that
  // nothing is written past the end.
  Vector<T> exact(3, memory);
  m.getColumn(exact, 1);
  EXPECT_EQ(memory[0], as<T>(1));
  EXPECT_EQ(memory[2], as<T>(21));
  EXPECT_EQ(memory[3], as<T>(7));
  // Four elements do not match the three rows, and a view cannot be resized, so the call must fail
  // before it writes.
  Vector<T> longer(4, memory);
  const Vector<T> before(longer);
  expectError<UsageError>([&] { m.getColumn(longer, 0); },
                          "This is a shallow vector, cannot be resized without data",
                          "void Vector<T>::setSize(const int,T*)");
  EXPECT_EQ(longer, before);
}

TYPED_TEST(MatrixAccess, SetRowAndSetColumnCheckTheirSize) {
  using T = TypeParam;
  for (bool contiguous : storageModes) {
    Matrix<T> m = numbered<T>(contiguous);
    const Matrix<T> before = m;
    expectError<SizeError>([&] { m.setRow(0, Vector<T>(5)); }, "Incompatible matrix row and vector dimensions",
                           "void Matrix<T>::setRow(const int,const Vector<T>&)");
    // Length 4 fits a row of this 3 x 4 matrix but not a column, so mixing up the two dimensions
    // would be caught.
    expectError<SizeError>([&] { m.setColumn(0, Vector<T>(4)); },
                           "Incompatible matrix column and vector dimensions",
                           "void Matrix<T>::setColumn(const int,const Vector<T>&)");
    EXPECT_EQ(m, before);
    // The argument is the destination row itself, so setRow has to tolerate full overlap.
    m.setRow(1, m[1]);
    EXPECT_EQ(m, before);
    m.setRow(2, vectorOf<T>({1, 0, 1, 0}));
    m.setColumn(3, vectorOf<T>({0, 1, 1}));
    // The column is set after the row, so it decides their shared element: row 2 becomes 1, 0, 1,
    // 0 and then ends in 1.
    EXPECT_EQ(m, matrixOf<T>(3, 4, {0, 1, 2, 0, 10, 11, 12, 1, 1, 0, 1, 1}));
    EXPECT_TRUE(hasStorage(m, contiguous));
  }
}

TYPED_TEST(MatrixAccess, SwapRowsKeepsTheStorageMode) {
  using T = TypeParam;
  for (bool contiguous : storageModes) {
    Matrix<T> m = numbered<T>(contiguous);
    const Matrix<T> before = m;
    m.swapRows(1, 1);
    EXPECT_EQ(m, before);
    const T* row0 = m[0].data();
    m.swapRows(0, 2);
    EXPECT_EQ(m.getRow(0), before.getRow(2));
    EXPECT_EQ(m.getRow(2), before.getRow(0));
    EXPECT_EQ(m.getRow(1), before.getRow(1));
    EXPECT_TRUE(hasStorage(m, contiguous));
    // Owning rows exchange their storage, views their elements.
    EXPECT_EQ(m[contiguous ? 0 : 2].data(), row0);
  }
}

TYPED_TEST(MatrixAccess, PasteWritesExactlyTheBlockOrNothing) {
  using T = TypeParam;
  const Matrix<T> block = matrixOf<T>(2, 2, {1, 0, 0, 1});
  for (bool contiguous : storageModes) {
    Matrix<T> m(3, 4, contiguous);
    m.fill(as<T>(7));
    m.paste(1, 2, block);
    Matrix<T> expected(3, 4);
    expected.fill(as<T>(7));
    expected(1, 2) = as<T>(1);
    expected(1, 3) = as<T>(0);
    expected(2, 2) = as<T>(0);
    expected(2, 3) = as<T>(1);
    EXPECT_EQ(m, expected);
    const Matrix<T> before = m;
    // For a 2 x 2 block in a 3 x 4 matrix, {2, 2} needs a fourth row, {1, 3} a fifth column, and
    // {3, 0} starts below the last row.
    const std::pair<int, int> outside[] = {{2, 2}, {1, 3}, {3, 0}};
    for (const auto& at : outside)
      expectError<SizeError>([&] { m.paste(at.first, at.second, block); },
                             "Cannot paste matrix at specified position", "void Matrix<T>::paste(...)");
    // An empty block may start one past the last row, since 3 + 0 rows do not exceed 3.
    m.paste(3, 0, Matrix<T>(0, 4));
    EXPECT_EQ(m, before);
    const Matrix<T> whole = numbered<T>(false);
    m.paste(0, 0, whole);
    EXPECT_EQ(m, whole);
    EXPECT_TRUE(hasStorage(m, contiguous));
  }
}

TYPED_TEST(MatrixAccess, CopyTakesAnInclusiveBlockInTheSourceMode) {
  using T = TypeParam;
  for (bool contiguous : storageModes) {
    const Matrix<T> m = numbered<T>(contiguous);
    struct Case {
      int i1, i2, j1, j2;
    };
    // Both ends are included, so 1 to 1 is one row. The last two cases end one before they start
    // and give empty blocks: 1 - 2 + 1 = 0 rows of 4 columns, and 3 rows of 2 - 3 + 1 = 0 columns.
    for (const Case& c : {Case{1, 1, 2, 2}, Case{0, 2, 0, 3}, Case{1, 2, 1, 3}, Case{2, 1, 0, 3}, Case{0, 2, 3, 2}}) {
      const Matrix<T> b = m.copy(c.i1, c.i2, c.j1, c.j2);
      ASSERT_EQ(b.getSize(), sizes(c.i2 - c.i1 + 1, c.j2 - c.j1 + 1));
      EXPECT_TRUE(hasStorage(b, contiguous));
      for (int r = 0; r < b.getSize1(); ++r)
        for (int k = 0; k < b.getSize2(); ++k) EXPECT_EQ(b(r, k), m(c.i1 + r, c.j1 + k));
    }
    EXPECT_EQ(m.copy(0, 2, 0, 3), m);
  }
}

TYPED_TEST(MatrixAccess, TransposeMirrorsTheElementsInTheSourceMode) {
  using T = TypeParam;
  for (bool contiguous : storageModes) {
    const Matrix<T> m = numbered<T>(contiguous);
    const Matrix<T> t = m.transpose();
    ASSERT_EQ(t.getSize(), vectorOf<int>({4, 3}));
    EXPECT_TRUE(hasStorage(t, contiguous));
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_EQ(t(j, i), m(i, j));
    EXPECT_EQ(t.transpose(), m);
    EXPECT_EQ(Matrix<T>(0, 0, contiguous).transpose().getSize(), vectorOf<int>({0, 0}));
  }
}

TYPED_TEST(MatrixAccess, CatLaysTheRowsEndToEnd) {
  using T = TypeParam;
  for (bool contiguous : storageModes) {
    EXPECT_EQ(matrixOf<T>(2, 3, {1, 2, 3, 4, 5, 6}, contiguous).cat(), vectorOf<T>({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Matrix<T>(0, 5, contiguous).cat().getSize(), 0);
    EXPECT_EQ(Matrix<T>(5, 0, contiguous).cat().getSize(), 0);
  }
}

TYPED_TEST(MatrixAccess, FillsChangeElementsOnly) {
  using T = TypeParam;
  for (bool contiguous : storageModes) {
    Matrix<T> m(2, 3, contiguous);
    m.setOnes();
    EXPECT_EQ(m, matrixOf<T>(2, 3, {1, 1, 1, 1, 1, 1}));
    m.setZeros();
    EXPECT_EQ(m, matrixOf<T>(2, 3, {0, 0, 0, 0, 0, 0}));
    m.fill(as<T>(1));
    EXPECT_EQ(m, matrixOf<T>(2, 3, {1, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(hasStorage(m, contiguous));
    // The same size keeps the storage mode, while a change of size, as in setOnes(3, 2), ends in
    // per-row storage even for a contiguous matrix.
    m.setZeros(2, 3);
    EXPECT_TRUE(hasStorage(m, contiguous));
    m.setOnes(3, 2);
    EXPECT_EQ(m, matrixOf<T>(3, 2, {1, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(hasStorage(m, false));
  }
  Matrix<T> empty;
  empty.setZeros(2, 3);
  EXPECT_EQ(empty, matrixOf<T>(2, 3, {0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(hasStorage(empty, false));
  // Filling zero rows writes nothing and must keep the column count 3.
  Matrix<T> noRows(0, 3);
  noRows.fill(as<T>(1));
  EXPECT_EQ(noRows.getSize(), vectorOf<int>({0, 3}));
}

// apply is given a plain function with no state of its own, so the arguments are logged here. The
// list is shared by the typed tests and has to be cleared before each use.
std::vector<long double> applied;

template <class T>
T recordAndFlip(T x) {
  applied.push_back((long double)x);
  // Zero becomes 1 and anything else 0, so each result differs from its argument and shows that
  // the returned value was stored.
  return T(!x);
}

TYPED_TEST(MatrixAccess, ApplyCallsOncePerElementInRowMajorOrder) {
  using T = TypeParam;
  for (bool contiguous : storageModes) {
    Matrix<T> m = matrixOf<T>(2, 3, {0, 1, 2, 3, 0, 5}, contiguous);
    applied.clear();
    m.apply(recordAndFlip<T>);
    // The log holds values of T, so the expected ones are converted to T and back as well.
    auto seen = [](long double x) { return (long double)as<T>(x); };
    EXPECT_EQ(applied, (std::vector<long double>{0, 1, seen(2), seen(3), 0, seen(5)}));
    EXPECT_EQ(m, matrixOf<T>(2, 3, {1, 0, 0, 0, 1, 0}));
  }
}

// Conversions between int, float, double and long double.

TEST(MatrixConversion, TruncatesTowardZeroAndRoundsToNearest) {
  // Truncation gives -2 and 2, where rounding to nearest would give -3 and 3, and rounding down -3
  // and 2.
  const Matrix<double> d = matrixOf<double>(1, 3, {-2.7, 2.7, 0.5});
  EXPECT_EQ(d.toType<int>(), matrixOf<int>(1, 3, {-2, 2, 0}));
  EXPECT_EQ(matrixOf<float>(1, 2, {-2.7f, 2.7f}).toType<int>(), matrixOf<int>(1, 2, {-2, 2}));
  EXPECT_EQ(matrixOf<long double>(1, 1, {-2.7L}).toType<int>(), matrixOf<int>(1, 1, {-2}));
  // 16777217 is 2^24 + 1, which float cannot hold; it lies midway between two floats and goes to
  // the even one, 16777216. The wider types keep it exactly.
  const Matrix<int> big = matrixOf<int>(1, 2, {16777217, -16777217});
  EXPECT_EQ(big.toType<float>(), matrixOf<float>(1, 2, {16777216.0f, -16777216.0f}));
  EXPECT_EQ(big.toType<double>(), matrixOf<double>(1, 2, {16777217.0, -16777217.0}));
  EXPECT_EQ(big.toType<long double>(), matrixOf<long double>(1, 2, {16777217.0L, -16777217.0L}));
  EXPECT_EQ(d.toType<float>()(0, 1), 2.7f);
  // The expected value is the double 2.7 widened, not 2.7L, because widening keeps the error the
  // double already has.
  EXPECT_EQ(d.toType<long double>()(0, 1), (long double)2.7);
  const Matrix<long double> third = matrixOf<long double>(1, 1, {1.0L / 3});
  EXPECT_EQ(third.toType<double>()(0, 0), (double)(1.0L / 3));
  EXPECT_EQ(third.toType<float>()(0, 0), (float)(1.0L / 3));
  EXPECT_EQ(matrixOf<float>(1, 1, {0.1f}).toType<double>()(0, 0), (double)0.1f);
  EXPECT_EQ(matrixOf<float>(1, 1, {0.1f}).toType<long double>()(0, 0), (long double)0.1f);
  EXPECT_EQ(matrixOf<double>(1, 1, {0.1}).toType<long double>()(0, 0), (long double)0.1);
  EXPECT_EQ(matrixOf<int>(1, 1, {7}).toType<float>()(0, 0), 7.0f);
}

TEST(MatrixConversion, ResultHasPerRowStorage) {
  // The source is contiguous, so per-row storage in the result shows that the mode is not carried
  // over.
  const Matrix<int> m = matrixOf<int>(2, 2, {1, 2, 3, 4}, true);
  EXPECT_TRUE(hasStorage(m.toType<double>(), false));
  // There are no rows to convert, yet the column count 3 has to survive.
  EXPECT_EQ(Matrix<float>(0, 3, true).toType<int>().getSize(), vectorOf<int>({0, 3}));
}

}  // namespace
