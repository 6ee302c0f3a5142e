/*
 * Checks the statistics, histogram and filter members of Vector<T> against numbers stored in a
 * text fixture that numpy produced. The text is parsed once for each element type into
 * FixtureVector records, which are filtered by type name and turned into Vector<T> just before
 * each comparison. Medians, percentiles and histogram counts must match exactly, while sums and
 * filters get a tolerance that depends on T. Only the first test insists that fixtures were found,
 * so a missing data file shows up there and the other loops simply run zero times.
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

// A "vector" line opens a record and each later line adds to the newest one, so the text has to
// begin with a "vector" line: back() on an empty list is undefined. A file that cannot be opened
// gives an empty result.
std::vector<FixtureVector> readFixtures() {
  std::ifstream file(std::string(VELLORA_TEST_DATA) + "/vector_statistics.txt");
  std::vector<FixtureVector> result;
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream stream(line);
    // The classic locale keeps the point as decimal separator, whatever global locale the process
    // runs under.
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
    // A reference, so that what the following lines add lands in the stored record and not in a
    // copy.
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
      // The line holds m kernel values and then one result per value of the vector, so the vector
      // line must have been read before.
      FixtureVector::Filtered f{key, readValues(stream, m), {}};
      f.result = readValues(stream, int(v.values.size()));
      v.filtered.push_back(f);
    } else {
      // Any other key is taken as the name of a statistic with a single number behind it.
      stream >> v.statistics[key];
    }
  }
  return result;
}

template <class T>
std::vector<FixtureVector> fixturesOf(const char* type) {
  // The static belongs to one instantiation of the template, so the text is read once per T; T
  // serves no other purpose here.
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
  // Without this check an empty fixture list would let the loop pass without comparing anything.
  ASSERT_FALSE(this->fixtures().empty());
  for (const FixtureVector& f : this->fixtures()) {
    const Vector<T> v = toVector<T>(f.values);
    EXPECT_EQ(v.median(), T(f.statistics.at("median"))) << f.name;
    // percentile is asked of a sorted copy; v itself is const and keeps the fixture's order.
    Vector<T> sorted(v);
    sorted.sort();
    for (const auto& [p, x] : f.percentiles) EXPECT_EQ(sorted.percentile(p), T(x)) << f.name << " p " << p;
  }
}

TYPED_TEST(VectorStatisticsAgainstNumpy, Dispersion) {
  using T = TypeParam;
  for (const FixtureVector& f : this->fixtures()) {
    const Vector<T> v = toVector<T>(f.values);
    // The lambdas hold v by reference, so the list may not outlive this pass of the loop.
    const std::vector<std::pair<const char*, std::function<T()>>> members = {
        {"sse", [&] { return v.sse(); }},
        {"var", [&] { return v.var(); }},
        {"std", [&] { return v.std(); }},
        {"sem_unbiased", [&] { return v.sem(true); }},
        {"sem_biased", [&] { return v.sem(false); }},
    };
    for (const auto& [name, member] : members) {
      const double expected = f.statistics.at(name);
      // The bound scales with the expected value: 200 allows 0.02 for float, and 0 allows no
      // deviation at all.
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
      // Stops here on a wrong size, since the loop below indexes the expected results with y's
      // indices.
      ASSERT_EQ(y.getSize(), v.getSize());
      // The added 1 keeps the bound above zero for results near zero: for float, 0 allows 0.001
      // and 9 allows 0.01.
      for (int i = 0; i < y.getSize(); ++i)
        EXPECT_NEAR(double(y[i]), filtered.result[i], this->tolerance() * 10 * (1 + std::abs(filtered.result[i])))
            << f.name << " " << filtered.kind << " " << kernel.getSize() << " taps at " << i;
    }
}

}  // namespace
