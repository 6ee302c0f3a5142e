// Matrix statistics, histograms and row sorting.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "core/sizeerror.h"
#include "core/typeerror.h"
#include "core/typename.h"
#include "linalg/qavelmatrix.h"
#include "tests/common/testing.h"
#include "tests/linalg/matrix_testing.h"

using namespace matrixtest;

namespace {

// The fixture holds no state. Each typed test body is compiled once per type in ElementTypes, so
// values and expectations have to be formed in T, with bool and the narrow integers in mind.
template <class T>
class MatrixStatistics : public ::testing::Test {};
TYPED_TEST_SUITE(MatrixStatistics, ElementTypes);

TYPED_TEST(MatrixStatistics, PerRowStatisticsTakeOneValuePerRow) {
  using T = TypeParam;
  for (bool contiguous : storageModes) {
    const Matrix<T> m = matrixOf<T>(3, 3, {1, 0, 1, 1, 1, 1, 0, 1, 0}, contiguous);
    // Each case pairs a result of the whole matrix with the Vector member that must give the same
    // value for a single row. With int elements the row minima are 0, 1, 0 and the row sums 2, 3,
    // 1.
    struct Case {
      Vector<T> perRow;
      T (Vector<T>::*statistic)() const;
    };
    for (const Case& c : {Case{m.min(), &Vector<T>::min}, Case{m.max(), &Vector<T>::max},
                          Case{m.sum(), &Vector<T>::sum}, Case{m.prod(), &Vector<T>::prod}}) {
      // An assertion that stops the test, because the loop below would otherwise index past the
      // end of a result that is too short.
      ASSERT_EQ(c.perRow.getSize(), 3);
      for (int i = 0; i < 3; ++i) EXPECT_EQ(c.perRow[i], (m[i].*c.statistic)());
    }
    // Without rows no row is asked, so the result is an empty vector and not an error. That holds
    // even for mean(), which integer rows refuse.
    EXPECT_EQ(Matrix<T>(0, 3).min().getSize(), 0);
    EXPECT_EQ(Matrix<T>(0, 3).mean().getSize(), 0);
  }
}

TYPED_TEST(MatrixStatistics, RowsWithoutElementsFailLikeTheRow) {
  using T = TypeParam;
  // Two rows of no columns, unlike no rows at all: each row exists and is empty, so the error
  // comes from the row and names the Vector member.
  const Matrix<T> m(2, 0);
  expectError<SizeError>([&] { m.min(); }, "This vector is empty.", "T Vector<T>::min() const");
  expectError<SizeError>([&] { m.sum(); }, "This vector is empty.", "T Vector<T>::sum() const");
}

TYPED_TEST(MatrixStatistics, RangeSpansAllRowsAndRefusesAnEmptyMatrix) {
  using T = TypeParam;
  for (bool contiguous : storageModes) {
    // The range is the pair of minimum and maximum. Here both lie in the second row, since the
    // first alone would give 1 and 5; in the next case the minimum comes from the second row and
    // the maximum from the first, so neither row suffices.
    EXPECT_EQ(matrixOf<T>(2, 2, {1, 5, 0, 9}, contiguous).range(), vectorOf<T>({0, 9}));
    EXPECT_EQ(matrixOf<T>(2, 2, {3, 4, 1, 2}, contiguous).range(), vectorOf<T>({1, 4}));
    // Either size being zero leaves no element to take a minimum of. The error names the Matrix
    // method, where min() and sum() let the error of the row through.
    for (const Matrix<T>& empty : {Matrix<T>(0, 3, contiguous), Matrix<T>(2, 0, contiguous)})
      expectError<SizeError>([&] { empty.range(); }, "This matrix is empty.", "Vector<T> Matrix<T>::range() const");
  }
}

TYPED_TEST(MatrixStatistics, SnormSumsTheSquares) {
  using T = TypeParam;
  const Matrix<T> m = matrixOf<T>(2, 2, {1, 2, 3, 4});
  // The reference is converted back to T after every product and every addition, so it wraps or
  // collapses just as arithmetic held in T does. For int it is 1 + 4 + 9 + 16 = 30, for bool it
  // stays true.
  T expected = T(0);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) expected = T(expected + T(m(i, j) * m(i, j)));
  EXPECT_EQ(m.snorm(), expected);
  // A sum over no elements is zero in both empty shapes, whereas range() has no such neutral value
  // and throws.
  EXPECT_EQ(Matrix<T>(0, 3).snorm(), T(0));
  EXPECT_EQ(Matrix<T>(3, 0).snorm(), T(0));
}

// For bool the running sum collapses to true and stays there. The case of four true elements rules
// out addition modulo 2, under which they would cancel to false.
TEST(MatrixStatisticsByType, BoolSnormIsTrueExactlyWhenAnElementIs) {
  EXPECT_FALSE(matrixOf<bool>(2, 2, {0, 0, 0, 0}).snorm());
  EXPECT_TRUE(matrixOf<bool>(2, 2, {0, 0, 0, 1}).snorm());
  EXPECT_TRUE(matrixOf<bool>(2, 2, {1, 1, 1, 1}).snorm());
}

// The histogram of a matrix is the sum of the histograms of its rows.
TYPED_TEST(MatrixStatistics, HistogramAddsUpTheRowHistograms) {
  using T = TypeParam;
  for (bool contiguous : storageModes) {
    const Matrix<T> m = matrixOf<T>(3, 5, {-3, 0, 1, 2, 3, 7, 9, 4, 5, 6, 250, 1, 1, 0, 8}, contiguous);
    struct Case {
      long double origin, width;
      int bins;
    };
    // Growing edges, a zero and a negative width, and edges that wrap in the narrow types.
    for (const Case& c : {Case{0, 1, 4}, Case{1, 2, 5}, Case{0, 0, 3}, Case{0, 3, 1}, Case{2, 1, 256},
                          Case{10, -2, 6}, Case{-5, 3, 7}, Case{100, 50, 8}, Case{0, 1000, 70000}}) {
      // Converting once gives the matrix and the rows the same origin and width, including
      // settings such as 1000 that an 8-bit type cannot hold.
      const T origin = as<T>(c.origin), width = as<T>(c.width);
      Vectorui expected(c.bins);
      // The row histograms are added onto this vector, so it has to start from zeros.
      expected.setZeros();
      for (int i = 0; i < 3; ++i) expected += m[i].histogram(origin, width, c.bins);
      EXPECT_EQ(m.histogram(origin, width, unsigned(c.bins)), expected);
    }
    // A matrix without rows still yields all four requested bins, each with a count of zero.
    Vectorui zeros(4);
    zeros.setZeros();
    EXPECT_EQ(Matrix<T>(0, 3).histogram(T(0), T(1), 4), zeros);
  }
}

// The count is unsigned, so an int of -1 arrives as UINT_MAX and has to be refused as too large.
// The matrix without elements is refused too, which shows that the check does not wait for
// something to count.
TYPED_TEST(MatrixStatistics, HistogramRefusesACountOutsideOneToIntMax) {
  using T = TypeParam;
  for (const Matrix<T>& m : {Matrix<T>(0, 0), matrixOf<T>(1, 2, {1, 0})})
    for (unsigned int bins : {0u, unsigned(INT_MAX) + 1u, UINT_MAX})
      expectError<SizeError>([&] { m.histogram(T(0), T(1), bins); },
                             "The number of bins must lie between 1 and 2147483647",
                             "Vectorui Matrix<T>::histogram(...) const");
}

// Many floating values, on and between the edges, infinite and NaN, against the row histograms.
template <class T>
class MatrixHistogramReal : public ::testing::Test {};
TYPED_TEST_SUITE(MatrixHistogramReal, RealTypes);

TYPED_TEST(MatrixHistogramReal, ManyValuesAddUpTheRowHistograms) {
  using T = TypeParam;
  Matrix<T> m(50, 40, true);
  // A linear congruential generator modulo 2^32 with a fixed start, so every run sees the same
  // 2000 values. Unsigned arithmetic makes the wrap well defined.
  std::uint32_t state = 5;
  for (int i = 0; i < 50; ++i)
    for (int j = 0; j < 40; ++j) {
      state = state * 1664525u + 1013904223u;
      // The top 12 bits are used, as the low bits of such a generator repeat after short periods.
      // They give 0 to 4095, shifted to -2048 to 2047 and divided by 64: values from -32 to just
      // under 32 in steps of 1/64, which float holds exactly.
      m(i, j) = T(int(state >> 20) - 2048) / T(64);
    }
  // The special values are written after the loop, which would otherwise overwrite them.
  m(0, 0) = std::numeric_limits<T>::infinity();
  m(0, 1) = -std::numeric_limits<T>::infinity();
  m(0, 2) = std::numeric_limits<T>::quiet_NaN();
  // This is the seventh edge of the setting {0.1, 0.3} as T rounds it. Matrix and row must derive
  // their edges alike, or the value may land in neighbouring bins.
  m(0, 3) = T(0.1) + T(7) * T(0.3);
  // The last two settings lie outside the finite values. From 1e8 on every edge is above them, and
  // in float, where neighbours are 8 apart there, adding a width of 1 may not move an edge at all.
  // From -40 in steps of 0.001 even the thousandth edge, -39.001, is below them.
  const T settings[][2] = {{T(0), T(1)}, {T(-3.3), T(0.3)}, {T(0.1), T(0.3)}, {T(1e8), T(1)}, {T(-40), T(1e-3)}};
  for (const auto& setting : settings)
    for (int bins : {1, 2, 17, 256, 1000}) {
      Vectorui expected(bins);
      expected.setZeros();
      for (int i = 0; i < 50; ++i) expected += m[i].histogram(setting[0], setting[1], bins);
      EXPECT_EQ(m.histogram(setting[0], setting[1], unsigned(bins)), expected) << setting[0] << " " << setting[1];
    }
}

TEST(MatrixHistogram, BinsByLowerEdge) {
  // The lower edges are 0, 1, 2 and 3. The value -3 lies below the first edge and joins 0 in bin
  // 0, while 7 lies beyond the last edge and joins 3 in bin 3, giving 2, 1, 1, 2.
  EXPECT_EQ(matrixOf<int>(2, 3, {-3, 0, 1, 2, 3, 7}).histogram(0, 1, 4), (Vectorui(std::vector<unsigned>{2, 1, 1, 2})));
  // A value equal to an edge belongs to the bin that starts there: 0.5 goes to bin 1, not to bin
  // 0.
  EXPECT_EQ(matrixOf<float>(1, 3, {0.25f, 0.5f, 2}).histogram(0, 0.5f, 3), (Vectorui(std::vector<unsigned>{1, 1, 1})));
  Matrix<double> withNan = matrixOf<double>(1, 3, {-1, 0.5, 0});
  // NaN is counted in the last bin and not dropped, so the counts still add up to the number of
  // elements. The values -1 and 0.5 share bin 0.
  withNan(0, 2) = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(withNan.histogram(0, 1, 3), (Vectorui(std::vector<unsigned>{2, 0, 1})));
}

// Whole-matrix mean, variance and deviation.

template <class T>
class MatrixWholeStatisticsRefused : public ::testing::Test {};
using RefusingTypes = ::testing::Types<bool, short, unsigned short, int, unsigned int>;
// The char types are not in this list: they do compute these statistics, in eight bits, as a test
// further down shows.
TYPED_TEST_SUITE(MatrixWholeStatisticsRefused, RefusingTypes);

TYPED_TEST(MatrixWholeStatisticsRefused, RefusedWhateverTheSizes) {
  using T = TypeParam;
  const std::string type = typeName<T>;
  const std::string message = "Method not available for type '" + type + "'";
  const std::string prefix = type + " Matrix<" + type + ">::";
  // The default matrix has no elements, so the refusal depends on the type alone. Real types
  // return 0 for such a matrix.
  for (const Matrix<T>& m : {Matrix<T>(), matrixOf<T>(2, 2, {1, 0, 0, 1})}) {
    expectError<TypeError>([&] { m.mean2(); }, message, prefix + "mean2() const");
    expectError<TypeError>([&] { m.var2(); }, message, prefix + "var2() const");
    expectError<TypeError>([&] { m.std2(); }, message, prefix + "std2() const");
  }
}

TEST(MatrixWholeStatistics, RowMeansOfIntegersFailLikeTheRow) {
  // The error is that of the first row asked, so it names Vector and not Matrix.
  expectError<TypeError>([] { matrixOf<int>(2, 2, {1, 2, 3, 4}).mean(); }, "Method not available for type 'int'",
                         "int Vector<int>::mean()");
  EXPECT_EQ(Matrix<int>(0, 2).mean().getSize(), 0);
}

template <class T>
class MatrixWholeStatisticsReal : public ::testing::Test {};
TYPED_TEST_SUITE(MatrixWholeStatisticsReal, RealTypes);

TYPED_TEST(MatrixWholeStatisticsReal, MeanVarianceAndDeviationOfAllElements) {
  using T = TypeParam;
  for (bool contiguous : storageModes) {
    const Matrix<T> m = matrixOf<T>(2, 2, {1, 2, 3, 4}, contiguous);
    // The elements sum to 10, so the mean is 2.5, and the squared deviations 2.25, 0.25, 0.25,
    // 2.25 sum to 5. Dividing by the 4 elements, not by 3, gives 1.25. These are binary fractions,
    // so exact comparison works in every real type.
    EXPECT_EQ(m.mean2(), T(2.5));
    EXPECT_EQ(m.var2(), T(1.25));
    EXPECT_EQ(m.std2(), std::sqrt(T(1.25)));
    EXPECT_EQ(m.snorm(), T(30));
    EXPECT_EQ(m.sum(), vectorOf<T>({3, 7}));
    const Vector<T> rowMeans = m.mean();
    EXPECT_EQ(rowMeans, vectorOf<T>({1.5, 3.5}));
    EXPECT_EQ(m.var(), vectorOf<T>({0.25, 0.25}));
    EXPECT_EQ(m.std(), vectorOf<T>({0.5, 0.5}));
  }
  // No elements give 0 rather than an error or the NaN of 0 / 0.
  for (const Matrix<T>& empty : {Matrix<T>(0, 3), Matrix<T>(2, 0)}) {
    EXPECT_EQ(empty.mean2(), T(0));
    EXPECT_EQ(empty.var2(), T(0));
    EXPECT_EQ(empty.std2(), T(0));
  }
}

TEST(MatrixWholeStatistics, EightBitTypesAccumulateInEightBits) {
  Matrix<char> hundreds(2, 2);
  hundreds.fill(100);
  // The sum 400 wraps to -112 in eight bits, and -112 / 4 is -28. Each deviation is then 128,
  // whose square 16384 is a multiple of 256, so the variance wraps to 0.
  EXPECT_EQ(hundreds.mean2(), -28);
  EXPECT_EQ(hundreds.var2(), 0);
  const Matrix<unsigned char> m = matrixOf<unsigned char>(1, 4, {1, 2, 3, 6});
  EXPECT_EQ(m.mean2(), 3);
  EXPECT_EQ(m.var2(), 3);  // (4 + 1 + 0 + 9) / 4, truncated
  EXPECT_EQ(m.std2(), 1);
  // The mean is 10. The deviation -10 wraps to 246, whose square is again 100 modulo 256, so the
  // variance is (100 + 100) / 2 = 100.
  EXPECT_EQ(matrixOf<unsigned char>(1, 2, {0, 20}).std2(), 10);
}

TEST(MatrixWholeStatistics, AWrappedNegativeCharVarianceHasDeviationZero) {
  // Deviations of +-10 square to 100 each; four of them wrap to -112 in 8 bits.
  const Matrix<char> m = matrixOf<char>(1, 4, {0, 20, 0, 20});
  // The wrapped sum divided by 4 is -28. Its root would be NaN, which has no defined conversion to
  // char, so the deviation is fixed at 0.
  ASSERT_LT(m.var2(), 0);
  EXPECT_EQ(m.std2(), 0);
}

// Row sorting.

template <class T>
class MatrixSortRows : public ::testing::Test {};
TYPED_TEST_SUITE(MatrixSortRows, ElementTypes);

// The keys of column c, row by row.
template <class T>
std::vector<T> keys(const Matrix<T>& m, int c) {
  std::vector<T> k;
  for (int i = 0; i < m.getSize1(); ++i) k.push_back(m(i, c));
  return k;
}

TYPED_TEST(MatrixSortRows, RowsMoveWholeIntoKeyOrderInTheirStorage) {
  using T = TypeParam;
  for (bool contiguous : storageModes) {
    Matrix<T> m = matrixOf<T>(2, 3, {1, 0, 1, 0, 1, 1}, contiguous);
    const T* storageOf1 = m[1].data();
    const T* block = m[0].data();
    m.sortRows(0);
    EXPECT_EQ(m, matrixOf<T>(2, 3, {0, 1, 1, 1, 0, 1}));
    // After the sort each contiguous row must still follow its predecessor in the block, so
    // exchanging the views themselves would fail here.
    EXPECT_TRUE(hasStorage(m, contiguous));
    // Views exchange their elements, owning rows their storage.
    EXPECT_EQ(m[0].data(), contiguous ? block : storageOf1);
  }
}

TYPED_TEST(MatrixSortRows, ManyRowsAreSortedAndKeepTheirContents) {
  using T = TypeParam;
  for (bool contiguous : storageModes) {
    Matrix<T> m(40, 3, contiguous);
    for (int i = 0; i < 40; ++i) {
      // The keys take 11 values over 40 rows, so each occurs three or four times. The other two
      // columns tell the rows apart where T can hold the numbers; for bool many rows are
      // identical.
      m(i, 0) = as<T>((i * 37) % 11);
      m(i, 1) = as<T>(i);
      m(i, 2) = as<T>(-i);
    }
    const Matrix<T> before = m;
    m.sortRows(0);
    const std::vector<T> sorted = keys(m, 0);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    // Every row of the result is a row of the input, each used once.
    std::vector<bool> used(40, false);
    for (int i = 0; i < 40; ++i) {
      // The first unused equal row is taken. That is enough, since identical rows are
      // interchangeable, and it leaves the order among equal keys open.
      int found = -1;
      for (int r = 0; r < 40 && found < 0; ++r)
        if (!used[r] && m.getRow(i) == before.getRow(r)) found = r;
      // Stops before used is indexed with -1.
      ASSERT_GE(found, 0) << "row " << i;
      used[found] = true;
    }
  }
}

TYPED_TEST(MatrixSortRows, FewerThanTwoRowsAreLeftAlone) {
  using T = TypeParam;
  Matrix<T> empty(0, 2);
  // With fewer than two rows to order, no key is read, so a column index beyond the matrix raises
  // no error.
  empty.sortRows(5);
  Matrix<T> one = matrixOf<T>(1, 2, {1, 0});
  one.sortRows(7);
  EXPECT_EQ(one, matrixOf<T>(1, 2, {1, 0}));
  Matrix<T> wide = matrixOf<T>(3, 2, {1, 0, 0, 1, 1, 1});
  // The range from row 2 to row 2 holds one row, so the missing column 9 is not touched here
  // either.
  wide.sortRows(2, 2, 9);
  EXPECT_EQ(wide, matrixOf<T>(3, 2, {1, 0, 0, 1, 1, 1}));
}

TEST(MatrixSortRowsByType, RangedFormIncludesBothBoundsInEitherOrder) {
  for (bool contiguous : storageModes)
    for (auto bounds : {std::pair{1, 3}, std::pair{3, 1}}) {
      Matrix<int> m = matrixOf<int>(5, 1, {5, 4, 3, 2, 1}, contiguous);
      m.sortRows(bounds.first, bounds.second, 0);
      // Rows 1 to 3 hold 4, 3, 2 and become 2, 3, 4. The outer rows 5 and 1 are out of order with
      // them and stay put.
      EXPECT_EQ(m, matrixOf<int>(5, 1, {5, 2, 3, 4, 1}));
    }
  Matrix<int> m = matrixOf<int>(6, 1, {9, 8, 7, 3, 2, 1});
  m.sortRows(4, 2, 0);
  EXPECT_EQ(m, matrixOf<int>(6, 1, {9, 8, 2, 3, 7, 1}));
}

TEST(MatrixSortRowsByType, KeysOrderByTheirOwnType) {
  Matrix<bool> flags = matrixOf<bool>(3, 2, {1, 0, 0, 1, 1, 1});
  flags.sortRows(0);
  EXPECT_EQ(keys(flags, 0), (std::vector<bool>{false, true, true}));
  // Read as a signed int the first key would be -1 and would already be in place; as unsigned it
  // is the largest value and has to move.
  Matrix<unsigned int> u = matrixOf<unsigned int>(2, 1, {4294967295.0L, 1});
  u.sortRows(0);
  EXPECT_EQ(keys(u, 0), (std::vector<unsigned int>{1, 4294967295u}));
  // As unsigned bytes -100 would be 156 and sort after 100, so this case needs a signed
  // comparison.
  Matrix<char> c = matrixOf<char>(2, 1, {100, -100});
  c.sortRows(0);
  EXPECT_EQ(keys(c, 0), (std::vector<char>{-100, 100}));
  Matrix<int> table = matrixOf<int>(3, 2, {3, 30, 1, 10, 2, 20});
  table.sortRows(0);
  EXPECT_EQ(table, matrixOf<int>(3, 2, {1, 10, 2, 20, 3, 30}));
  // Just the keys are compared afterwards, because the order of rows with equal keys is not
  // promised.
  Matrix<int> equal = matrixOf<int>(2, 2, {5, 1, 5, 2});
  equal.sortRows(0);
  EXPECT_EQ(keys(equal, 0), (std::vector<int>{5, 5}));
  Matrix<int> sorted = matrixOf<int>(3, 2, {1, 3, 2, 2, 3, 1});
  sorted.sortRows(0);
  EXPECT_EQ(sorted, matrixOf<int>(3, 2, {1, 3, 2, 2, 3, 1}));
}

TEST(MatrixSortRowsByType, NaNKeysSortLast) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Matrix<double> m(7, 2);
  // NaN compares false with everything, so a plain less-than is no strict weak ordering once NaN
  // occurs among the keys. The sort needs a comparison that ranks NaN above every number.
  const double column0[] = {3, nan, -1, nan, 2, 0, nan};
  for (int i = 0; i < 7; ++i) {
    m(i, 0) = column0[i];
    m(i, 1) = i;
  }
  m.sortRows(0);
  const double ordered[] = {-1, 0, 2, 3};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(m(i, 0), ordered[i]);
  for (int i = 4; i < 7; ++i) EXPECT_TRUE(std::isnan(m(i, 0)));
  // Column 1 holds the original row numbers. The smallest key, -1, came from row 2, so its row has
  // moved as a whole.
  EXPECT_EQ(m.getColumn(1)[0], 2);
}

TEST(MatrixSortRowsByType, SortRecordsCompareKeysOnly) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float a = 1, b = 2;
  // A record is a number and a pointer to a key, so the keys must outlive it. The number plays no
  // part in comparisons: 0 and 9 with the same key are equal, and 5 sorts before 1 when the
  // latter's key is NaN.
  const __SortRowData<float> one{0, &a}, two{5, &b}, otherOne{9, &a}, missing{1, &nan};
  EXPECT_TRUE(one < two);
  EXPECT_FALSE(two < one);
  EXPECT_TRUE(one == otherOne);
  EXPECT_TRUE(two < missing);
  EXPECT_FALSE(missing < two);
  // A key must not be less than itself, or the ordering would be invalid for sorting. Equality
  // keeps the usual NaN rule, so between two NaN keys neither < nor == holds.
  EXPECT_FALSE(missing < missing);
  EXPECT_FALSE(missing == missing);
}

}  // namespace
