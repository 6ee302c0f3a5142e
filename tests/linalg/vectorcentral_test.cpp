/*
 * Checks the statistics that Vector<T> derives from its elements: extremes and their positions,
 * totals, median, percentile, mean, dispersion and the record returned by numbers(). Typed tests
 * run one body per element type, while plain tests pin results peculiar to a type, such as
 * wrapping sums, logical bool results and refused integer means. vectorOf() builds the input and
 * valuesOf() turns a result into a std::vector for comparison. expectError() receives the call,
 * the message and the location text, so a test also pins which method in a chain of calls detects
 * the failure.
 */
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <locale>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/rangeerror.h"
#include "core/sizeerror.h"
#include "core/typeerror.h"
#include "core/usageerror.h"
#include "linalg/qavelvector.h"
#include "linalg/randomgenerator.h"

#include "tests/common/testing.h"
#include "tests/linalg/vectorstatistics_testing.h"

namespace {

using namespace vectorstatistics;

template <class T>
class VectorCentralValues : public ::testing::Test {};
// bool is among these types, so typed inputs are mostly 0 and 1, or the expected value allows for
// larger numbers collapsing to true.
TYPED_TEST_SUITE(VectorCentralValues, ElementTypes);

TYPED_TEST(VectorCentralValues, EmptyVectorsAreRefused) {
  using T = TypeParam;
  const Vector<T> v;
  // The text is the location expected in the error. percentile() tests the order of the elements
  // first, so on an empty vector the error comes from isIncreasing().
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"T Vector<T>::min() const", [&] { v.min(); }},
      {"T Vector<T>::max() const", [&] { v.max(); }},
      {"Vector<T> Vector<T>::range() const", [&] { v.range(); }},
      {"int Vector<T>::minPos() const", [&] { v.minPos(); }},
      {"int Vector<T>::maxPos() const", [&] { v.maxPos(); }},
      {"T Vector<T>::sum() const", [&] { v.sum(); }},
      {"T Vector<T>::prod() const", [&] { v.prod(); }},
      {"T Vector<T>::median() const", [&] { v.median(); }},
      {"bool Vector<T>::isIncreasing() const", [&] { v.percentile(50); }},
  };
  for (const auto& [where, call] : cases) expectError<SizeError>(call, empty, where);
}

TYPED_TEST(VectorCentralValues, OneElementIsEveryCentralValue) {
  using T = TypeParam;
  const Vector<T> v = vectorOf<T>({1});
  for (T x : {v.min(), v.max(), v.sum(), v.prod(), v.median(), v.range()[0], v.range()[1]}) EXPECT_EQ(x, T(1));
  // With one element the index is p / 100 * 0, so each percentage selects element 0.
  for (float p : {0.0f, 37.5f, 100.0f}) EXPECT_EQ(v.percentile(p), T(1));
  EXPECT_EQ(v.minPos(), 0);
  EXPECT_EQ(v.maxPos(), 0);
}

// Ties go to the lowest index: in {0, 1, 1, 0} the maximum is found at 1, not at 2.
TYPED_TEST(VectorCentralValues, FirstOfEqualExtremesWins) {
  using T = TypeParam;
  EXPECT_EQ(vectorOf<T>({1, 0, 0}).minPos(), 1);
  EXPECT_EQ(vectorOf<T>({1, 1}).maxPos(), 0);
  EXPECT_EQ(vectorOf<T>({0, 1, 1, 0}).maxPos(), 1);
}

TYPED_TEST(VectorCentralValues, RangeOfAViewIsAnOwnedPair) {
  using T = TypeParam;
  // As bool all three values are true. The expected pair is therefore taken from min() and max()
  // instead of being written as 1 and 7.
  T memory[3] = {T(2), T(7), T(1)};
  const Vector<T> view(3, memory);
  const Vector<T> r = view.range();
  // The result must own its two elements, minimum first, even though the source only refers to the
  // local array.
  EXPECT_FALSE(r.isShallow());
  EXPECT_EQ(valuesOf(r), (std::vector<T>{view.min(), view.max()}));
}

TYPED_TEST(VectorCentralValues, MedianLeavesTheVectorInOrder) {
  using T = TypeParam;
  const Vector<T> v = vectorOf<T>({3, 1, 2});
  // Sorted, the values are 1, 2, 3 and the middle one is 2; as bool all three are true.
  EXPECT_EQ(v.median(), (std::is_same_v<T, bool> ? T(true) : T(2)));
  // Finding the median needs an ordering of the values, but the caller's elements must keep their
  // places.
  EXPECT_EQ(valuesOf(v), valuesOf(vectorOf<T>({3, 1, 2})));
}

TYPED_TEST(VectorCentralValues, PercentileNeedsIncreasingOrderAndAPercentage) {
  using T = TypeParam;
  const char* const where = "T Vector::percentile(const float) const";
  expectError<UsageError>([] { vectorOf<T>({1, 0}).percentile(50); },
                          "This vector is not sorted in increasing order", where);
  // Outside [0, 100] the index would leave the vector.
  for (float p : {-0.1f, 100.5f, 1e9f, floatNan})
    expectError<RangeError>([p] { vectorOf<T>({0, 1, 1}).percentile(p); },
                            "The percentage is outside [0, 100]", where);
}

// Totals are reduced modulo the width of T: 200 + 100 = 300 gives 44, 16 * 17 = 272 gives 16, and
// 100 + 100 = 200 gives -56 in a signed char. Signed overflow is undefined in C++, so the int sum,
// and the unsigned short product once promoted to int, cannot rely on plain int arithmetic. Typed
// and plain tests share this suite name, so a test name may be used in only one of the two kinds.
TEST(VectorCentralValues, WrappingTotals) {
  EXPECT_EQ(vectorOf<unsigned char>({200, 100}).sum(), 44);
  EXPECT_EQ(vectorOf<char>({100, 100}).sum(), -56);
  EXPECT_EQ(vectorOf<unsigned char>({16, 17}).prod(), 16);
  EXPECT_EQ(vectorOf<unsigned short>({65535, 65535}).prod(), 1);
  EXPECT_EQ(vectorOf<int>({2147483647, 1}).sum(), -2147483647 - 1);
  EXPECT_EQ(vectorOf<unsigned int>({4294967295.0, 2}).sum(), 1u);
}

// For bool, min and prod act as "and", max and sum as "or". The mean matches the logical sum
// divided by the count in integers: {1} gives 1 / 1 = true, but {1, 1} gives 1 / 2 = false. A
// median between false and true is (0 + 1) / 2 = false.
TEST(VectorCentralValues, BoolStatisticsAreLogical) {
  const Vector<bool> v = vectorOf<bool>({0, 1, 1});
  EXPECT_FALSE(v.min());
  EXPECT_TRUE(v.max());
  EXPECT_TRUE(v.sum());
  EXPECT_FALSE(v.prod());
  EXPECT_TRUE(v.median());
  EXPECT_TRUE(vectorOf<bool>({1}).mean());
  EXPECT_FALSE(vectorOf<bool>({1, 1}).mean());
  EXPECT_FALSE(vectorOf<bool>({1, 0}).median());
  EXPECT_FALSE(vectorOf<bool>({1, 0, 0, 1}).median());
}

TEST(VectorCentralValues, Means) {
  EXPECT_EQ(vectorOf<float>({1, 2}).mean(), 1.5f);
  EXPECT_EQ(vectorOf<long double>({1, 2, 4}).mean(), 7.0L / 3.0L);
  expectError<SizeError>([] { Vector<double>().mean(); }, empty, "T Vector<T>::mean() const");
}

// bool is not one of these types, because its mean() returns a value while the types here refuse
// it.
template <class T>
class VectorIntegerStatistics : public ::testing::Test {};
TYPED_TEST_SUITE(VectorIntegerStatistics, IntegerTypes);

TYPED_TEST(VectorIntegerStatistics, MeanIsRefusedWhateverTheVectorHolds) {
  using T = TypeParam;
  const std::string type = typeName<T>;
  // The empty vector is included to show that the type is refused before the size is looked at: it
  // gives a TypeError, not a SizeError.
  for (const Vector<T>& v : {Vector<T>(), vectorOf<T>({1, 2})})
    expectError<TypeError>([&] { v.mean(); }, "Method not available for type '" + type + "'",
                           type + " Vector<" + type + ">::mean()");
}

// The two middle values are averaged without overflowing T. For unsigned char, 255 and 254 must
// give 509 / 2 = 254, although 509 does not fit the type. In the four-element case the sorted
// order is 0, top, top, top, so both middle values are top.
TYPED_TEST(VectorIntegerStatistics, MedianOfTwoMiddleValuesDoesNotWrap) {
  using T = TypeParam;
  const T top = std::numeric_limits<T>::max(), bottom = std::numeric_limits<T>::min();
  const Vector<T> pair = vectorOf<T>({double(top), double(top)});
  EXPECT_EQ(pair.median(), top);
  EXPECT_EQ(vectorOf<T>({double(top), 0, double(top), double(top)}).median(), top);
  EXPECT_EQ(vectorOf<T>({double(bottom), double(bottom)}).median(), bottom);
  EXPECT_EQ(vectorOf<T>({double(top), double(top - 1)}).median(), T(top - 1));
}

// An even count averages the two middle values in T's own arithmetic: 2 and 3 give 5 / 2 = 2 for
// int but 2.5 for float. -3 and 0 give -1, not the -2 that rounding down would give. 2e9 + 2e9
// exceeds an int and 4e9 + 4e9 an unsigned int, so the addition needs a wider type or another
// formula.
TEST(VectorCentralValues, IntegerPairMeansTruncateTowardZero) {
  EXPECT_EQ(vectorOf<int>({4, 1, 3, 2}).median(), 2);
  EXPECT_EQ(vectorOf<float>({4, 1, 3, 2}).median(), 2.5f);
  EXPECT_EQ(vectorOf<int>({-3, 0}).median(), -1);
  EXPECT_EQ(vectorOf<char>({-3, 0}).median(), -1);
  EXPECT_EQ(vectorOf<int>({2e9, 2e9}).median(), 2000000000);
  EXPECT_EQ(vectorOf<unsigned int>({4e9, 4e9, 1, 4e9}).median(), 4000000000u);
}

template <class T>
class VectorRealStatistics : public ::testing::Test {};
TYPED_TEST_SUITE(VectorRealStatistics, RealTypes);

// --- The statistics record ---

TYPED_TEST(VectorCentralValues, NumbersOfAnEmptyVectorFailInMin) {
  using T = TypeParam;
  // numbers() has no size check of its own that comes first; the failure surfaces from min(), and
  // this pins that min() is evaluated before the other statistics that refuse an empty vector.
  expectError<SizeError>([] { Vector<T>().numbers(); }, empty, "T Vector<T>::min() const");
}

// A record needs a mean, so for these types numbers() throws even on a filled vector.
TYPED_TEST(VectorIntegerStatistics, NumbersFailInTheRefusedMean) {
  using T = TypeParam;
  const std::string type = typeName<T>;
  expectError<TypeError>([] { vectorOf<T>({3, 1, 2}).numbers(); },
                         "Method not available for type '" + type + "'",
                         type + " Vector<" + type + ">::mean()");
}

TEST(VectorNumbers, RecordOfAFloatVectorLeavesTheDeviationUnset) {
  const Numbers<float> record = vectorOf<float>({4, 1, 3, 2}).numbers();
  EXPECT_EQ(record.getCount(), 4u);
  EXPECT_EQ(record.getMinimum(), 1.0f);
  EXPECT_EQ(record.getMaximum(), 4.0f);
  EXPECT_EQ(record.getMedian(), 2.5f);
  EXPECT_EQ(record.getSum(), 10.0f);
  EXPECT_EQ(record.getMean(), 2.5f);
  // numbers() does not compute the deviation, and the getter throws instead of returning a default
  // value.
  expectError<UsageError>([&] { record.getStddev(); }, "The standard deviation is not set",
                          "T Numbers<T>::getStddev() const");
}

TEST(VectorNumbers, BoolRecordIsLogical) {
  const Numbers<bool> record = vectorOf<bool>({0, 1, 1}).numbers();
  // The count is an ordinary number even for bool; only the element-typed fields are logical.
  EXPECT_EQ(record.getCount(), 3u);
  EXPECT_FALSE(record.getMinimum());
  EXPECT_TRUE(record.getMaximum());
  EXPECT_TRUE(record.getMedian());
  EXPECT_TRUE(record.getSum());
  EXPECT_FALSE(record.getMean());
}

// A shuffled 1 ... n (n odd and even, within exact range of every type): minimum 1, maximum n,
// sum n (n + 1) / 2, median and mean (n + 1) / 2.
TYPED_TEST(VectorRealStatistics, NumbersOfAShuffledSequenceMatchClosedForms) {
  using T = TypeParam;
  RandomGenerator generator;
  // The fixed seed makes every run shuffle in the same way.
  generator.init(7);
  // The largest product below, 1001 * 1002 = 1003002, and every partial sum are integers under
  // 2^24, so float holds them exactly and EXPECT_EQ needs no tolerance. For n = 1000 the median is
  // 500.5, also exact.
  for (int n : {1, 2, 9, 1000, 1001}) {
    Vector<T> v(n);
    v.setSequence(T(1), T(1));
    v.shuffle(generator);
    const Vector<T> before(v);
    const Numbers<T> record = v.numbers();
    EXPECT_EQ(record.getCount(), unsigned(n));
    EXPECT_EQ(record.getMinimum(), T(1));
    EXPECT_EQ(record.getMaximum(), T(n));
    EXPECT_EQ(record.getSum(), T(n) * T(n + 1) / T(2));
    EXPECT_EQ(record.getMedian(), T(n + 1) / T(2));
    EXPECT_EQ(record.getMean(), T(n + 1) / T(2));
    // The statistics must not reorder the vector, even though the median depends on sorted order.
    EXPECT_EQ(v, before);
  }
}


// NaNs count as elements and rank above every number. {1, NaN, 3, 2} orders as 1, 2, 3, NaN with
// median 2.5; with three NaNs and a 1 both middle values are NaN, and so is their mean.
TYPED_TEST(VectorRealStatistics, NansGoLastInTheMedian) {
  using T = TypeParam;
  const T nan = std::numeric_limits<T>::quiet_NaN();
  Vector<T> v = vectorOf<T>({3, 1, 2});
  v[0] = nan;  // NaN, 1, 2 orders as 1, 2, NaN
  EXPECT_EQ(v.median(), T(2));
  Vector<T> w = vectorOf<T>({1, 0, 3, 2});
  w[1] = nan;
  EXPECT_EQ(w.median(), T(2.5));
  w = vectorOf<T>({0, 0, 0, 1});
  w[0] = w[1] = w[2] = nan;
  EXPECT_TRUE(std::isnan(w.median()));
}

// These are the results of a scan that starts with element 0 and replaces it only when a
// comparison succeeds. Comparisons with NaN are false, so a leading NaN is never replaced and a
// later one never taken.
TYPED_TEST(VectorRealStatistics, ANanIsAnExtremeOnlyInFirstPlace) {
  using T = TypeParam;
  const T nan = std::numeric_limits<T>::quiet_NaN();
  Vector<T> first = vectorOf<T>({0, 5, -5});
  first[0] = nan;
  EXPECT_TRUE(std::isnan(first.min()));
  EXPECT_TRUE(std::isnan(first.max()));
  EXPECT_TRUE(std::isnan(first.range()[0]));
  EXPECT_TRUE(std::isnan(first.range()[1]));
  EXPECT_EQ(first.minPos(), 0);
  Vector<T> later = vectorOf<T>({1, 0, 5, -5});
  later[1] = nan;
  EXPECT_EQ(later.min(), T(-5));
  EXPECT_EQ(later.maxPos(), 2);
  EXPECT_EQ(valuesOf(later.range()), (std::vector<T>{T(-5), T(5)}));
}

// The index is p / 100 * (n - 1), rounded to nearest with halves going up. With n = 5, 12.5 gives
// 0.5 and so index 1, value 20; with n = 4, 50 gives 1.5 and so index 2, value 3. No interpolation
// takes place.
TEST(VectorCentralValues, PercentileRoundsTheIndexHalfUp) {
  const Vector<double> v = vectorOf<double>({10, 20, 30, 40, 50});
  const std::pair<float, double> cases[] = {{0, 10}, {12.5f, 20}, {25, 20}, {50, 30}, {100, 50}};
  for (const auto& [p, x] : cases) EXPECT_EQ(v.percentile(p), x) << p;
  EXPECT_EQ(vectorOf<int>({1, 2, 3, 4}).percentile(50), 3);
  EXPECT_EQ(vectorOf<int>({1, 1, 2}).percentile(50), 1);
}

// --- Dispersion ---

TYPED_TEST(VectorRealStatistics, DispersionOfAKnownVector) {
  using T = TypeParam;
  // The deviations from the mean 4 are -3, -2, -1, 0 and 6, whose squares add up to 50. var()
  // divides by n, giving 10. sem(true) is sqrt(10 / (n - 1)) and sem(false) is sqrt(10 / n). The
  // median is 3 and the distances from it sort to 0, 1, 1, 2, 7, so mad() is 1.
  const Vector<T> v = vectorOf<T>({1, 2, 3, 4, 10});
  EXPECT_EQ(v.mean(), T(4));
  EXPECT_EQ(v.sse(), T(50));
  EXPECT_EQ(v.var(), T(10));
  EXPECT_EQ(v.std(), std::sqrt(T(10)));
  EXPECT_NEAR(double(v.sem(true)), std::sqrt(10.0) / 2, 1e-6);
  EXPECT_NEAR(double(v.sem(false)), std::sqrt(2.0), 1e-6);
  EXPECT_EQ(v.mad(), T(1));
}

TYPED_TEST(VectorRealStatistics, DispersionOfOneAndOfNoElement) {
  using T = TypeParam;
  const Vector<T> one = vectorOf<T>({7.5});
  for (T x : {one.sse(), one.var(), one.std(), one.sem(false), one.mad()}) EXPECT_EQ(x, T(0));
  const char* const semWhere = "T Vector<T>::sem(const bool) const";
  // sem(true) divides by n - 1, which is zero here, so it throws where sem(false) returns 0.
  expectError<SizeError>([&] { one.sem(true); }, "This vector contains a single value.", semWhere);
  const Vector<T> none;
  // std() reports var() and mad() reports median(), because the helper they call finds the vector
  // empty. sem() makes the check itself.
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"T Vector<T>::sse() const", [&] { none.sse(); }},
      {"T Vector<T>::var() const", [&] { none.var(); }},
      {"T Vector<T>::var() const", [&] { none.std(); }},
      {semWhere, [&] { none.sem(true); }},
      {semWhere, [&] { none.sem(false); }},
      {"T Vector<T>::median() const", [&] { none.mad(); }},
  };
  for (const auto& [where, call] : cases) expectError<SizeError>(call, empty, where);
}

// Expects each dispersion method to throw TypeError naming itself, for an empty and a filled
// vector alike, so the refusal must come before any size check. madRefused is separate because int
// refuses the other measures but still has a mad().
template <class T>
void expectDispersionRefused(bool madRefused) {
  const std::string type = typeName<T>;
  const std::string what = "Method not available for type '" + type + "'";
  const std::string prefix = type + " Vector<" + type + ">::";
  for (const Vector<T>& v : {Vector<T>(), vectorOf<T>({1, 2, 3})}) {
    expectError<TypeError>([&] { v.sse(); }, what, prefix + "sse() const");
    expectError<TypeError>([&] { v.var(); }, what, prefix + "var() const");
    expectError<TypeError>([&] { v.std(); }, what, prefix + "std() const");
    expectError<TypeError>([&] { v.sem(true); }, what, prefix + "sem(const bool) const");
    if (madRefused) expectError<TypeError>([&] { v.mad(); }, what, prefix + "mad() const");
  }
}

TEST(VectorDispersion, RefusedForTheWideUnsignedAndShortTypes) {
  expectDispersionRefused<unsigned char>(true);
  expectDispersionRefused<short>(true);
  expectDispersionRefused<unsigned short>(true);
  expectDispersionRefused<unsigned int>(true);
  expectDispersionRefused<int>(false);
}

// char has no refusal of its own: the general code runs and fails only on reaching mean(). The
// size checks in var() and sem() therefore come first and give a SizeError for zero or one
// element.
TEST(VectorDispersion, CharReachesTheRefusedMean) {
  const Vector<char> none, one = vectorOf<char>({4}), three = vectorOf<char>({4, -2, 9});
  expectError<SizeError>([&] { none.std(); }, empty, "T Vector<T>::var() const");
  expectError<SizeError>([&] { one.sem(true); }, "This vector contains a single value.",
                         "T Vector<T>::sem(const bool) const");
  for (const std::function<void()>& call : std::vector<std::function<void()>>{
           [&] { three.sse(); }, [&] { three.var(); }, [&] { three.std(); }, [&] { three.sem(false); }})
    expectError<TypeError>(call, "Method not available for type 'char'", "char Vector<char>::mean()");
  EXPECT_EQ(three.mad(), 5);  // median 4, deviations 0, 6, 5
}

// A deviation too large for T is clamped to its maximum. If 128 wrapped to -128 in a char, the
// deviations would sort to -128, 0, 127 and the median would be 0 instead of 127.
TEST(VectorDispersion, IntegerMadSaturatesDeviationsTooLargeForTheType) {
  EXPECT_EQ(vectorOf<int>({-5, 0, 5}).mad(), 5);
  // Deviations 128 and 127 from the median 0: a char holds at most 127.
  EXPECT_EQ(vectorOf<char>({-128, 0, 127}).mad(), 127);
  EXPECT_EQ(vectorOf<int>({-2147483648.0, 0, 2147483647}).mad(), 2147483647);
}

TEST(VectorDispersion, BoolDispersion) {
  const Vector<bool> zeros = vectorOf<bool>({0, 0, 0});
  EXPECT_FALSE(zeros.sse());
  EXPECT_FALSE(zeros.var());
  EXPECT_FALSE(zeros.std());
  EXPECT_FALSE(zeros.mad());
  EXPECT_TRUE(vectorOf<bool>({1, 0, 0}).sse());  // the mean is false
}

TEST(VectorDispersion, FloatRootIsSinglePrecision) {
  EXPECT_EQ(vectorOf<float>({1, 2, 3, 4, 10}).std(), std::sqrt(10.0f));
}

// --- Histograms ---


}  // namespace
