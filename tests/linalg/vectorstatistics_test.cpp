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

namespace {

template <class T>
Vector<T> vectorOf(std::initializer_list<double> values) {
  Vector<T> v(int(values.size()));
  int i = 0;
  for (double x : values) v[i++] = T(x);
  return v;
}

template <class T>
std::vector<T> valuesOf(const Vector<T>& v) {
  return std::vector<T>(v.data(), v.data() + std::max(v.getSize(), 0));
}

std::vector<unsigned> counts(const Vectorui& v) { return valuesOf(v); }

const float nanf = std::numeric_limits<float>::quiet_NaN();
const char* const empty = "This vector is empty.";

// --- The numpy fixtures of data/vector_statistics.txt ---

struct FixtureVector {
  std::string name, type;
  std::vector<double> values;
  std::map<std::string, double> statistics;       // median, sse, var, std, sem_*, mad
  std::vector<std::pair<float, double>> percentiles;
  struct Histogram { double origin, step; int nbins; std::vector<unsigned> counts; };
  std::vector<Histogram> histograms;
  struct Filtered { std::string kind; std::vector<double> kernel, result; };
  std::vector<Filtered> filtered;
};

std::vector<double> readValues(std::istream& stream, int n) {
  std::vector<double> values(n);
  for (double& x : values) stream >> x;
  return values;
}

std::vector<FixtureVector> readFixtures() {
  std::ifstream file(std::string(VELLORA_TEST_DATA) + "/vector_statistics.txt");
  std::vector<FixtureVector> result;
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream stream(line);
    stream.imbue(std::locale::classic());
    std::string key;
    stream >> key;
    if (key == "vector") {
      FixtureVector v;
      int n;
      stream >> v.name >> v.type >> n;
      v.values = readValues(stream, n);
      result.push_back(v);
      continue;
    }
    FixtureVector& v = result.back();
    if (key == "percentile") {
      double p, x;
      stream >> p >> x;
      v.percentiles.emplace_back(float(p), x);
    } else if (key == "histogram") {
      FixtureVector::Histogram h;
      stream >> h.origin >> h.step >> h.nbins;
      h.counts.resize(h.nbins);
      for (unsigned& c : h.counts) stream >> c;
      v.histograms.push_back(h);
    } else if (key == "correlate" || key == "convolve") {
      int m;
      stream >> m;
      FixtureVector::Filtered f{key, readValues(stream, m), {}};
      f.result = readValues(stream, int(v.values.size()));
      v.filtered.push_back(f);
    } else {
      stream >> v.statistics[key];
    }
  }
  return result;
}

template <class T>
std::vector<FixtureVector> fixturesOf(const char* type) {
  static const std::vector<FixtureVector> all = readFixtures();
  std::vector<FixtureVector> result;
  for (const FixtureVector& v : all)
    if (v.type == type) result.push_back(v);
  return result;
}

template <class T>
Vector<T> toVector(const std::vector<double>& values) {
  Vector<T> v(int(values.size()));
  for (int i = 0; i < v.getSize(); ++i) v[i] = T(values[i]);
  return v;
}

template <class T>
class VectorStatisticsAgainstNumpy : public ::testing::Test {
 protected:
  // double data also serves long double, whose conversions from double are exact.
  static std::vector<FixtureVector> fixtures() {
    return fixturesOf<T>(std::is_same_v<T, float> ? "float" : "double");
  }
  // Relative; T accumulates in its own precision, numpy in double.
  static double tolerance() { return std::is_same_v<T, float> ? 1e-4 : 1e-12; }
};
TYPED_TEST_SUITE(VectorStatisticsAgainstNumpy, RealTypes);

TYPED_TEST(VectorStatisticsAgainstNumpy, MediansAndPercentiles) {
  using T = TypeParam;
  ASSERT_FALSE(this->fixtures().empty());
  for (const FixtureVector& f : this->fixtures()) {
    const Vector<T> v = toVector<T>(f.values);
    EXPECT_EQ(v.median(), T(f.statistics.at("median"))) << f.name;
    Vector<T> sorted(v);
    sorted.sort();
    for (const auto& [p, x] : f.percentiles) EXPECT_EQ(sorted.percentile(p), T(x)) << f.name << " p " << p;
  }
}

TYPED_TEST(VectorStatisticsAgainstNumpy, Dispersion) {
  using T = TypeParam;
  for (const FixtureVector& f : this->fixtures()) {
    const Vector<T> v = toVector<T>(f.values);
    const std::vector<std::pair<const char*, std::function<T()>>> members = {
        {"sse", [&] { return v.sse(); }},
        {"var", [&] { return v.var(); }},
        {"std", [&] { return v.std(); }},
        {"sem_unbiased", [&] { return v.sem(true); }},
        {"sem_biased", [&] { return v.sem(false); }},
    };
    for (const auto& [name, member] : members) {
      const double expected = f.statistics.at(name);
      EXPECT_NEAR(double(member()), expected, this->tolerance() * std::abs(expected)) << f.name << " " << name;
    }
    const double mad = f.statistics.at("mad");
    EXPECT_NEAR(double(v.mad()), mad, this->tolerance() * mad) << f.name;
  }
}

TYPED_TEST(VectorStatisticsAgainstNumpy, Histograms) {
  using T = TypeParam;
  for (const FixtureVector& f : this->fixtures()) {
    const Vector<T> v = toVector<T>(f.values);
    for (const FixtureVector::Histogram& h : f.histograms)
      EXPECT_EQ(counts(v.histogram(T(h.origin), T(h.step), h.nbins)), h.counts)
          << f.name << " origin " << h.origin << " step " << h.step;
  }
}

TYPED_TEST(VectorStatisticsAgainstNumpy, CorrelationsAndConvolutions) {
  using T = TypeParam;
  for (const FixtureVector& f : this->fixtures())
    for (const FixtureVector::Filtered& filtered : f.filtered) {
      const Vector<T> v = toVector<T>(f.values), kernel = toVector<T>(filtered.kernel);
      const Vector<T> y = filtered.kind == "correlate" ? v.corr(kernel) : v.conv(kernel);
      ASSERT_EQ(y.getSize(), v.getSize());
      for (int i = 0; i < y.getSize(); ++i)
        EXPECT_NEAR(double(y[i]), filtered.result[i], this->tolerance() * 10 * (1 + std::abs(filtered.result[i])))
            << f.name << " " << filtered.kind << " " << kernel.getSize() << " taps at " << i;
    }
}

// --- Extremes, totals and central values ---

template <class T>
class VectorCentralValues : public ::testing::Test {};
TYPED_TEST_SUITE(VectorCentralValues, ElementTypes);

TYPED_TEST(VectorCentralValues, EmptyVectorsAreRefused) {
  using T = TypeParam;
  const Vector<T> v;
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
  for (float p : {0.0f, 37.5f, 100.0f}) EXPECT_EQ(v.percentile(p), T(1));
  EXPECT_EQ(v.minPos(), 0);
  EXPECT_EQ(v.maxPos(), 0);
}

TYPED_TEST(VectorCentralValues, FirstOfEqualExtremesWins) {
  using T = TypeParam;
  EXPECT_EQ(vectorOf<T>({1, 0, 0}).minPos(), 1);
  EXPECT_EQ(vectorOf<T>({1, 1}).maxPos(), 0);
  EXPECT_EQ(vectorOf<T>({0, 1, 1, 0}).maxPos(), 1);
}

TYPED_TEST(VectorCentralValues, RangeOfAViewIsAnOwnedPair) {
  using T = TypeParam;
  T memory[3] = {T(2), T(7), T(1)};
  const Vector<T> view(3, memory);
  const Vector<T> r = view.range();
  EXPECT_FALSE(r.isShallow());
  EXPECT_EQ(valuesOf(r), (std::vector<T>{view.min(), view.max()}));
}

TYPED_TEST(VectorCentralValues, MedianLeavesTheVectorInOrder) {
  using T = TypeParam;
  const Vector<T> v = vectorOf<T>({3, 1, 2});
  EXPECT_EQ(v.median(), (std::is_same_v<T, bool> ? T(true) : T(2)));
  EXPECT_EQ(valuesOf(v), valuesOf(vectorOf<T>({3, 1, 2})));
}

TYPED_TEST(VectorCentralValues, PercentileNeedsIncreasingOrderAndAPercentage) {
  using T = TypeParam;
  const char* const where = "T Vector::percentile(const float) const";
  expectError<UsageError>([] { vectorOf<T>({1, 0}).percentile(50); },
                          "This vector is not sorted in increasing order", where);
  // Outside [0, 100] the index would leave the vector.
  for (float p : {-0.1f, 100.5f, 1e9f, nanf})
    expectError<RangeError>([p] { vectorOf<T>({0, 1, 1}).percentile(p); },
                            "The percentage is outside [0, 100]", where);
}

TEST(VectorCentralValues, WrappingTotals) {
  EXPECT_EQ(vectorOf<unsigned char>({200, 100}).sum(), 44);
  EXPECT_EQ(vectorOf<char>({100, 100}).sum(), -56);
  EXPECT_EQ(vectorOf<unsigned char>({16, 17}).prod(), 16);
  EXPECT_EQ(vectorOf<unsigned short>({65535, 65535}).prod(), 1);
  EXPECT_EQ(vectorOf<int>({2147483647, 1}).sum(), -2147483647 - 1);
  EXPECT_EQ(vectorOf<unsigned int>({4294967295.0, 2}).sum(), 1u);
}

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

template <class T>
class VectorIntegerStatistics : public ::testing::Test {};
TYPED_TEST_SUITE(VectorIntegerStatistics, IntegerTypes);

TYPED_TEST(VectorIntegerStatistics, MeanIsRefusedWhateverTheVectorHolds) {
  using T = TypeParam;
  const std::string type = typeName<T>;
  for (const Vector<T>& v : {Vector<T>(), vectorOf<T>({1, 2})})
    expectError<TypeError>([&] { v.mean(); }, "Method not available for type '" + type + "'",
                           type + " Vector<" + type + ">::mean()");
}

TYPED_TEST(VectorIntegerStatistics, MedianOfTwoMiddleValuesDoesNotWrap) {
  using T = TypeParam;
  const T top = std::numeric_limits<T>::max(), bottom = std::numeric_limits<T>::min();
  const Vector<T> pair = vectorOf<T>({double(top), double(top)});
  EXPECT_EQ(pair.median(), top);
  EXPECT_EQ(vectorOf<T>({double(top), 0, double(top), double(top)}).median(), top);
  EXPECT_EQ(vectorOf<T>({double(bottom), double(bottom)}).median(), bottom);
  EXPECT_EQ(vectorOf<T>({double(top), double(top - 1)}).median(), T(top - 1));
}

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
  expectError<SizeError>([] { Vector<T>().numbers(); }, empty, "T Vector<T>::min() const");
}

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
  expectError<UsageError>([&] { record.getStddev(); }, "The standard deviation is not set",
                          "T Numbers<T>::getStddev() const");
}

TEST(VectorNumbers, BoolRecordIsLogical) {
  const Numbers<bool> record = vectorOf<bool>({0, 1, 1}).numbers();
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
  generator.init(7);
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
    EXPECT_EQ(v, before);
  }
}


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
  expectError<SizeError>([&] { one.sem(true); }, "This vector contains a single value.", semWhere);
  const Vector<T> none;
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

template <class T>
class VectorHistogram : public ::testing::Test {};
TYPED_TEST_SUITE(VectorHistogram, ElementTypes);

TYPED_TEST(VectorHistogram, SpecialCounts) {
  using T = TypeParam;
  const Vector<T> v = vectorOf<T>({0, 1, 1, 0});
  EXPECT_EQ(counts(v.histogram(T(0), T(1), 1)), (std::vector<unsigned>{4}));
  EXPECT_EQ(counts(Vector<T>().histogram(T(0), T(1), 3)), (std::vector<unsigned>{0, 0, 0}));
  EXPECT_EQ(counts(v.histogram(T(0), T(1), 2, vectorOf<T>({0, 0, 0, 0}))), (std::vector<unsigned>{0, 0}));
  EXPECT_EQ(counts(v.histogram(T(0), T(1), 2)), (std::vector<unsigned>{2, 2}));
  EXPECT_EQ(counts(v.histogram(T(0), T(1), 2, vectorOf<T>({1, 1, 0, 0}))), (std::vector<unsigned>{1, 1}));
}

TYPED_TEST(VectorHistogram, Errors) {
  using T = TypeParam;
  const char* const where = "Vectorui Vector<T>::histogram(...)";
  const Vector<T> v = vectorOf<T>({1, 0});
  expectError<SizeError>([&] { v.histogram(T(0), T(1), 3, vectorOf<T>({0, 0, 0})); }, "Incompatible mask size", where);
  // A result without bins has nowhere to count.
  for (int nbins : {0, -2}) {
    expectError<SizeError>([&] { v.histogram(T(0), T(1), nbins); }, "At least one bin is needed", where);
    expectError<SizeError>([&] { v.histogram(T(0), T(1), nbins, v); }, "At least one bin is needed", where);
  }
}

TYPED_TEST(VectorHistogram, NoBinsAreNeededWhenNothingIsCounted) {
  using T = TypeParam;
  const Vectorui none = Vector<T>().histogram(T(0), T(1), 0);
  EXPECT_EQ(none.getSize(), 0);
  EXPECT_EQ(none.data(), nullptr);
  const Vectorui masked = vectorOf<T>({1, 0}).histogram(T(0), T(1), 0, vectorOf<T>({0, 0}));
  EXPECT_EQ(masked.getSize(), 0);
  EXPECT_EQ(masked.data(), nullptr);
}

// The defining bisection: the bin whose lower edge is the last one at most x.
template <class T>
int bisectedBin(T x, T origin, T step, int nbins) {
  int lo = 0, hi = nbins;
  while (hi > lo + 1) {
    const int mid = (lo + hi) / 2;
    T edge;
    if constexpr (std::is_floating_point_v<T>) edge = T(mid) * step + origin;
    else edge = T(std::uint32_t(origin) + std::uint32_t(mid) * std::uint32_t(step));
    if (edge > x) hi = mid;
    else lo = mid;
  }
  return lo;
}

TYPED_TEST(VectorHistogram, AgreesWithTheBisectionForAnyOriginAndStep) {
  using T = TypeParam;
  std::uint32_t state = 12345;
  const auto next = [&state] { return state = state * 1664525u + 1013904223u; };
  const auto value = [&](int spread) { return T(int(next() >> 8) % (2 * spread + 1) - spread); };
  for (int trial = 0; trial < 60; ++trial) {
    const int nbins = 1 + int(next() >> 20) % 40;
    const T origin = value(30), step = trial % 10 == 0 ? T(0) : value(6);
    Vector<T> v(200), mask(200);
    for (int i = 0; i < v.getSize(); ++i) {
      v[i] = value(300);
      mask[i] = T(next() % 3 == 0);
    }
    std::vector<unsigned> expected(nbins), expectedMasked(nbins);
    for (int i = 0; i < v.getSize(); ++i) {
      const int b = bisectedBin(v[i], origin, step, nbins);
      ++expected[b];
      expectedMasked[b] += mask[i] != T(0);
    }
    EXPECT_EQ(counts(v.histogram(origin, step, nbins)), expected)
        << "origin " << double(origin) << " step " << double(step) << " bins " << nbins;
    EXPECT_EQ(counts(v.histogram(origin, step, nbins, mask)), expectedMasked);
  }
}

TYPED_TEST(VectorRealStatistics, HistogramOfValuesOnAndBesideRoundedEdges) {
  using T = TypeParam;
  const T origin = T(-1.3), step = T(0.1);
  const int nbins = 40;
  Vector<T> v(3 * (nbins + 1));
  for (int b = 0; b <= nbins; ++b) {
    const T edge = T(b) * step + origin;
    v[3 * b] = edge;
    v[3 * b + 1] = std::nextafter(edge, T(-10));
    v[3 * b + 2] = std::nextafter(edge, T(10));
  }
  std::vector<unsigned> expected(nbins);
  for (int i = 0; i < v.getSize(); ++i) ++expected[bisectedBin(v[i], origin, step, nbins)];
  EXPECT_EQ(counts(v.histogram(origin, step, nbins)), expected);
  EXPECT_EQ(expected[0], 4u);  // below origin, on it, above it, and just below the next edge
}

TEST(VectorHistogram, OpenEndedBins) {
  EXPECT_EQ(counts(vectorOf<int>({-3, 0, 9, 10, 49, 50, 1000}).histogram(0, 10, 5)),
            (std::vector<unsigned>{3, 1, 0, 0, 3}));
  EXPECT_EQ(counts(vectorOf<double>({0.5}).histogram(0.5, 1, 3)), (std::vector<unsigned>{1, 0, 0}));
  EXPECT_EQ(counts(vectorOf<double>({1.5}).histogram(0.5, 1, 3)), (std::vector<unsigned>{0, 1, 0}));
  EXPECT_EQ(counts(vectorOf<double>({-1, 0.5, 7}).histogram(0.5, 0, 3)), (std::vector<unsigned>{1, 0, 2}));
  Vector<float> withNan = vectorOf<float>({0, -100, 100});
  withNan[0] = nanf;
  EXPECT_EQ(counts(withNan.histogram(0, 1, 4)), (std::vector<unsigned>{1, 0, 0, 2}));
  // Edges of unsigned char wrap at 256: 200, 250, 44, 94.
  EXPECT_EQ(counts(vectorOf<unsigned char>({20, 60, 100, 255}).histogram(200, 50, 4)),
            (std::vector<unsigned>{1, 0, 1, 2}));
}

TEST(VectorHistogram, FloatingMaskValues) {
  Vector<double> mask = vectorOf<double>({-0.0, 0, 1});
  mask[1] = std::nan("");
  EXPECT_EQ(counts(vectorOf<double>({0, 1, 2}).histogram(0, 1, 3, mask)), (std::vector<unsigned>{0, 1, 1}));
}

// --- Order and symmetry ---

template <class T>
class VectorOrder : public ::testing::Test {};
TYPED_TEST_SUITE(VectorOrder, ElementTypes);

TYPED_TEST(VectorOrder, Predicates) {
  using T = TypeParam;
  struct Case { std::initializer_list<double> values; bool constant, increasing, decreasing, symmetrical; };
  const Case cases[] = {
      {{1}, true, true, false, true},
      {{0, 0, 1}, false, true, false, false},
      {{1, 0}, false, false, true, false},
      {{1, 1, 0}, false, false, true, false},
      {{1, 1, 1}, true, true, true, true},
      {{1, 0, 1}, false, false, false, true},
  };
  for (const Case& c : cases) {
    const Vector<T> v = vectorOf<T>(c.values);
    EXPECT_EQ(v.isConstant(), c.constant);
    EXPECT_EQ(v.isIncreasing(), c.increasing);
    EXPECT_EQ(v.isDecreasing(), c.decreasing);
    EXPECT_EQ(v.isSymmetrical(), c.symmetrical);
  }
  const Vector<T> none;
  EXPECT_TRUE(none.isConstant());
  EXPECT_TRUE(none.isSymmetrical());
  EXPECT_FALSE(none.isAntiSymmetrical());
  EXPECT_FALSE(vectorOf<T>({0}).isAntiSymmetrical());
  EXPECT_TRUE(vectorOf<T>({0, 0}).isAntiSymmetrical());
  EXPECT_TRUE(vectorOf<T>({0, 1, 0}).isAntiSymmetrical());
  expectError<SizeError>([&] { none.isIncreasing(); }, empty, "bool Vector<T>::isIncreasing() const");
  expectError<SizeError>([&] { none.isDecreasing(); }, empty, "bool Vector<T>::isDecreasing() const");
}

TEST(VectorOrder, NegationByType) {
  EXPECT_TRUE(vectorOf<double>({1, 7, -1}).isAntiSymmetrical());
  EXPECT_TRUE(vectorOf<double>({-0.0, 0}).isAntiSymmetrical());
  EXPECT_FALSE(vectorOf<char>({-128, 5, 127}).isAntiSymmetrical());
  EXPECT_TRUE(vectorOf<short>({-300, 2, 300}).isAntiSymmetrical());
  EXPECT_FALSE(vectorOf<unsigned char>({1, 255}).isAntiSymmetrical());
  EXPECT_TRUE(vectorOf<unsigned int>({1, 4294967295.0}).isAntiSymmetrical());
  EXPECT_TRUE(vectorOf<int>({-2147483648.0, -2147483648.0}).isAntiSymmetrical());
  EXPECT_FALSE(vectorOf<bool>({1, 1}).isAntiSymmetrical());
}

TEST(VectorOrder, ExactFloatingComparisons) {
  Vector<float> nanInside = vectorOf<float>({1, 0, 0});
  nanInside[1] = nanf;
  EXPECT_TRUE(nanInside.isIncreasing());
  EXPECT_TRUE(nanInside.isDecreasing());
  EXPECT_FALSE(Vector<float>(std::vector<float>{1.0f, std::nextafter(1.0f, 2.0f)}).isConstant());
  Vector<float> nanFirst = vectorOf<float>({0, 0});
  nanFirst[0] = nanf;
  EXPECT_FALSE(nanFirst.isConstant());
}

// --- Sorting and searching ---

template <class T>
class VectorSorting : public ::testing::Test {};
TYPED_TEST_SUITE(VectorSorting, ElementTypes);

TYPED_TEST(VectorSorting, SortsInPlaceAndFindsTheFirst) {
  using T = TypeParam;
  T memory[5] = {T(1), T(0), T(1), T(0), T(0)};
  Vector<T> view(5, memory);
  view.sort();
  EXPECT_EQ(valuesOf(view), (std::vector<T>{T(0), T(0), T(0), T(1), T(1)}));
  EXPECT_EQ(view.find(T(1)), 3);
  EXPECT_EQ(Vector<T>().find(T(0)), -1);
  Vector<T> negative(-2);
  negative.sort();
  EXPECT_EQ(negative.find(T(0)), -1);
  const T a = T(0), b = T(1);
  EXPECT_EQ(Vector<T>::__compare(&a, &b), -1);
  EXPECT_EQ(Vector<T>::__compare(&b, &a), 1);
  EXPECT_EQ(Vector<T>::__compare(&a, &a), 0);
}

TEST(VectorSorting, CharIsSigned) {
  Vector<char> c = vectorOf<char>({5, -3, -128});
  c.sort();
  EXPECT_EQ(valuesOf(c), (std::vector<char>{-128, -3, 5}));
  Vector<unsigned char> u = vectorOf<unsigned char>({0x05, 0xFD, 0x80});
  u.sort();
  EXPECT_EQ(valuesOf(u), (std::vector<unsigned char>{0x05, 0x80, 0xFD}));
}

TYPED_TEST(VectorRealStatistics, SortPutsNansLast) {
  using T = TypeParam;
  const T nan = std::numeric_limits<T>::quiet_NaN();
  std::uint32_t state = 7;
  Vector<T> v(301);
  for (int i = 0; i < v.getSize(); ++i) {
    state = state * 1664525u + 1013904223u;
    v[i] = state % 5 == 0 ? nan : T(int(state >> 16) % 100);
  }
  Vector<T> sorted(v);
  sorted.sort();
  int nans = 0;
  for (int i = 0; i < v.getSize(); ++i) nans += std::isnan(v[i]);
  for (int i = 0; i < v.getSize(); ++i) EXPECT_EQ(bool(std::isnan(sorted[i])), i >= v.getSize() - nans) << i;
  for (int i = 1; i < v.getSize() - nans; ++i) EXPECT_LE(sorted[i - 1], sorted[i]);
  EXPECT_EQ(Vector<T>::__compare(&nan, &nan), 0);
  const T one = T(1);
  EXPECT_EQ(Vector<T>::__compare(&nan, &one), 1);
  EXPECT_EQ(Vector<T>::__compare(&one, &nan), -1);
}

TYPED_TEST(VectorRealStatistics, SignedZerosAndNanInSearches) {
  using T = TypeParam;
  Vector<T> v = vectorOf<T>({3, -0.0, 1, 0});
  v.sort();
  EXPECT_EQ(v[0], T(0));
  EXPECT_EQ(v[1], T(0));
  EXPECT_EQ(valuesOf(v.copyFrom(2)), (std::vector<T>{T(1), T(3)}));
  EXPECT_EQ(vectorOf<T>({2, -0.0}).find(T(0)), 1);
  Vector<T> withNan = vectorOf<T>({0});
  withNan[0] = std::numeric_limits<T>::quiet_NaN();
  EXPECT_EQ(withNan.find(withNan[0]), -1);
}

// --- Correlation and convolution ---

template <class T>
class VectorCorrelation : public ::testing::Test {};
TYPED_TEST_SUITE(VectorCorrelation, ElementTypes);

TYPED_TEST(VectorCorrelation, MaskedPositionsStayAndErrors) {
  using T = TypeParam;
  const Vector<T> v = vectorOf<T>({1, 0, 1}), kernel = vectorOf<T>({1, 1, 1});
  EXPECT_EQ(valuesOf(v.corr(kernel, vectorOf<T>({0, 0, 0}))), valuesOf(v));
  EXPECT_EQ(Vector<T>().corr(vectorOf<T>({1})).getSize(), 0);
  const char* const masked = "Vector<T> Vector<T>::corr(const Vector&, const Vector&) const";
  const char* const mismatch = "The mask is not the same length as this vector";
  expectError<SizeError>([&] { v.corr(kernel, vectorOf<T>({1, 1})); }, mismatch, masked);
  expectError<SizeError>([&] { v.conv(kernel, vectorOf<T>({1, 1})); }, mismatch, masked);
  // An even or empty kernel has no centre tap.
  const char* const odd = "The kernel must have an odd number of elements";
  for (const Vector<T>& even : {Vector<T>(), vectorOf<T>({1, 1})}) {
    expectError<SizeError>([&] { v.corr(even); }, odd, "Vector<T> Vector<T>::corr(const Vector&) const");
    expectError<SizeError>([&] { v.conv(even); }, odd, "Vector<T> Vector<T>::corr(const Vector&) const");
    expectError<SizeError>([&] { v.corr(even, v); }, odd, masked);
  }
}

TEST(VectorCorrelation, PlainForms) {
  EXPECT_EQ(valuesOf(vectorOf<int>({4, 5, 6}).corr(vectorOf<int>({3}))), (std::vector<int>{12, 15, 18}));
  const Vector<int> impulse = vectorOf<int>({1, 0, 0, 0}), kernel = vectorOf<int>({1, 2, 3});
  EXPECT_EQ(valuesOf(impulse.corr(kernel)), (std::vector<int>{2, 1, 0, 0}));
  EXPECT_EQ(valuesOf(impulse.conv(kernel)), (std::vector<int>{2, 3, 0, 0}));
  EXPECT_EQ(valuesOf(vectorOf<int>({1, 1}).corr(kernel)), (std::vector<int>{5, 3}));
  // Shorter than the kernel: every tap beyond the ends is left out.
  EXPECT_EQ(valuesOf(vectorOf<int>({1, 10}).corr(vectorOf<int>({1, 2, 3, 4, 5}))), (std::vector<int>{43, 32}));
  EXPECT_EQ(valuesOf(vectorOf<unsigned char>({100, 100}).corr(vectorOf<unsigned char>({1, 2, 3}))),
            (std::vector<unsigned char>{244, 44}));  // 500 and 300 modulo 256
  EXPECT_EQ(valuesOf(vectorOf<bool>({1, 0, 0, 0}).corr(vectorOf<bool>({1, 0, 0}))),
            (std::vector<bool>{false, true, false, false}));
}

TEST(VectorCorrelation, MaskedFormsMirrorMissingSamples) {
  const Vector<int> v = vectorOf<int>({1, 2, 3, 4, 5}), mask = vectorOf<int>({1, 1, 0, 1, 1});
  EXPECT_EQ(valuesOf(v.corr(vectorOf<int>({1, 1, 1}), mask)), (std::vector<int>{5, 4, 3, 14, 13}));
  EXPECT_EQ(valuesOf(v.corr(vectorOf<int>({1, 2, 3}), mask)), (std::vector<int>{10, 8, 3, 28, 26}));
  EXPECT_EQ(valuesOf(v.conv(vectorOf<int>({3, 2, 1}), mask)), (std::vector<int>{10, 8, 3, 28, 26}));
  EXPECT_EQ(valuesOf(vectorOf<int>({1, 2, 3}).corr(vectorOf<int>({1, 2, 3}), vectorOf<int>({0, 1, 0}))),
            (std::vector<int>{1, 4, 3}));
}

TEST(VectorCorrelation, InnerZoneMatchesBorderFormula) {
  // A vector much longer than the kernel: inner outputs against the direct sum, in double.
  std::uint32_t state = 99;
  Vector<double> x(64), k(9);
  for (int i = 0; i < x.getSize(); ++i) x[i] = int((state = state * 1664525u + 1013904223u) >> 24) - 128;
  for (int i = 0; i < k.getSize(); ++i) k[i] = i - 4;
  const Vector<double> y = x.corr(k);
  for (int j = 0; j < x.getSize(); ++j) {
    double expected = 0;  // integer data: every order of addition is exact
    for (int t = -4; t <= 4; ++t)
      if (j + t >= 0 && j + t < x.getSize()) expected += x[j + t] * k[4 + t];
    EXPECT_EQ(y[j], expected) << j;
  }
}

// --- Shuffling and permutation ---

template <class T>
class VectorShuffle : public ::testing::Test {};
TYPED_TEST_SUITE(VectorShuffle, ElementTypes);

TYPED_TEST(VectorShuffle, PermutationsAndTheirInverse) {
  using T = TypeParam;
  const Vector<int> p = vectorOf<int>({2, 0, 1});
  Vector<T> v = vectorOf<T>({1, 0, 0});
  v.shuffle(p);
  EXPECT_EQ(valuesOf(v), valuesOf(vectorOf<T>({0, 1, 0})));
  v.unshuffle(p);
  EXPECT_EQ(valuesOf(v), valuesOf(vectorOf<T>({1, 0, 0})));
  v.unshuffle(p);
  EXPECT_EQ(valuesOf(v), valuesOf(vectorOf<T>({0, 0, 1})));
}

TYPED_TEST(VectorShuffle, InvalidPermutationsMoveNothing) {
  using T = TypeParam;
  const char* const shuffleWhere = "void Vector<T>::shuffle(const Vector<int>&)";
  const char* const unshuffleWhere = "void Vector<T>::unshuffle(const Vector<int>&)";
  const char* const sizeWhat = "Permutation size differs from number of elements";
  Vector<T> none;
  expectError<SizeError>([&] { none.shuffle(vectorOf<int>({0})); }, sizeWhat, shuffleWhere);
  expectError<SizeError>([&] { none.unshuffle(vectorOf<int>({0})); }, sizeWhat, unshuffleWhere);
  Vector<T> v = vectorOf<T>({1, 0, 1});
  for (const Vector<int>& p : {vectorOf<int>({0, 3, 1}), vectorOf<int>({-1, 0, 1})}) {
    expectError<RangeError>([&] { v.shuffle(p); }, "Permutation entry outside the vector", shuffleWhere);
    expectError<RangeError>([&] { v.unshuffle(p); }, "Permutation entry outside the vector", unshuffleWhere);
    EXPECT_EQ(valuesOf(v), valuesOf(vectorOf<T>({1, 0, 1})));
  }
  none.shuffle(Vector<int>());
  EXPECT_EQ(none.getSize(), 0);
}

TEST(VectorShuffle, ShuffleThenUnshuffleRestores) {
  Vector<int> p(50), v(50);
  for (int i = 0; i < 50; ++i) p[i] = v[i] = i;
  RandomGenerator generator;
  generator.init(3);
  p.shuffle(generator);
  Vector<int> w(v);
  w.shuffle(p);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(w[i], v[p[i]]);
  w.unshuffle(p);
  EXPECT_EQ(w, v);
}

}  // namespace
