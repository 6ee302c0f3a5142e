/*
 * Checks random engines, the generator built on them and vector shuffling in two ways. Scripted
 * unit draws fed through a replaying engine pin exact results and the number of draws consumed,
 * while seeded real engines are compared with a reference file, with one another, or with expected
 * moments. The scripted engine reports its count through a pointer into the struct that holds the
 * generator, so the count stays readable after the generator takes the engine over. Statistical
 * tests fix their seeds, so a given implementation passes or fails the same way on each run.
 */
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <deque>
#include <fstream>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "core/sizeerror.h"
#include "linalg/qavelvector.h"
#include "linalg/randomgenerator.h"
#include "linalg/recommendedrandomengine.h"
#include "tests/common/testing.h"

namespace {

// The reference draws that make_random_fixtures.py computes for one seed.
struct ReferenceDraws {
  long seed;
  std::vector<std::uint64_t> raw;
  std::vector<long> folded;
  std::vector<double> real;
};

// Reads lines of the form kind, seed, eight values. A "raw" line opens a new entry and later lines
// append to the newest entry, so a seed's raw line must come before its others; the seed on those
// later lines is read but not compared. A file that can't be opened yields an empty result, which
// the caller's size assertion catches.
std::vector<ReferenceDraws> readReference() {
  std::ifstream file(std::string(VELLORA_TEST_DATA) + "/random_engine.txt");
  std::vector<ReferenceDraws> result;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream stream(line);
    // The classic locale keeps the decimal point a dot whatever the global locale is.
    stream.imbue(std::locale::classic());
    std::string kind;
    long seed;
    stream >> kind >> seed;
    if (kind == "raw") result.push_back({seed, {}, {}, {}});
    ReferenceDraws& draws = result.back();
    for (int i = 0; i < 8; ++i) {
      if (kind == "raw") stream >> draws.raw.emplace_back();
      else if (kind == "long") stream >> draws.folded.emplace_back();
      else stream >> draws.real.emplace_back();
    }
  }
  return result;
}

// An engine that replays given unit draws and counts every draw taken.
class ScriptedEngine : public RandomEngine {
 public:
  // The counter belongs to the caller and must outlive the engine's last draw.
  explicit ScriptedEngine(std::deque<double> units, int* draws) : units(std::move(units)), draws(draws) {}
  // Seeding leaves the script where it stands, which lets a test tell generator state apart from
  // engine state.
  long init(long seed) override { return seed; }
  long uniformL() override { return long(next() * 1e9); }
  double uniformLF() override { return next(); }

 private:
  // Moves the front unit to the back, so the script repeats endlessly: {0.25, 0.75} yields 0.25,
  // 0.75, 0.25 and so on. The script must hold at least one value.
  double next() {
    ++*draws;
    const double unit = units.front();
    units.pop_front();
    units.push_back(unit);
    return unit;
  }
  std::deque<double> units;
  int* draws;
};

// A generator over a scripted engine.
struct Scripted {
  // The body runs after the member initializers, so draws is already zero when its address is
  // passed on. The engine keeps that address, so a Scripted has to stay where it was constructed.
  explicit Scripted(std::deque<double> units) { generator.setRandomEngine(new ScriptedEngine(std::move(units), &draws)); }
  RandomGenerator generator;
  int draws = 0;
};

// Takes the mean of the squares minus the square of the mean, dividing by count and not by count -
// 1. Draws 1 and 3 give mean 2 and variance 10 / 2 - 4 = 1. The count must be positive.
template <class Draw>
void sampleMoments(int count, Draw draw, double& mean, double& variance) {
  double sum = 0, squares = 0;
  for (int i = 0; i < count; ++i) {
    const double x = draw();
    sum += x;
    squares += x * x;
  }
  mean = sum / count;
  variance = squares / count - mean * mean;
}

Vector<int> weights(std::initializer_list<int> values) { return Vector<int>(std::vector<int>(values)); }

}  // namespace

TEST(RecommendedRandomEngine, DrawsMatchTheIndependentReference) {
  const std::vector<ReferenceDraws> reference = readReference();
  ASSERT_EQ(reference.size(), 4u);
  for (const ReferenceDraws& expected : reference) {
    // One engine per kind of draw, because the file lists each kind from the first step after
    // seeding; sharing one engine would interleave the sequences.
    RecommendedRandomEngine raw, folded, real;
    EXPECT_EQ(raw.init(expected.seed), expected.seed);
    folded.init(expected.seed);
    real.init(expected.seed);
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(raw.uniformLL(), expected.raw[i]) << "seed " << expected.seed << " draw " << i;
      EXPECT_EQ(folded.uniformL(), expected.folded[i]) << "seed " << expected.seed << " draw " << i;
      EXPECT_EQ(real.uniformLF(), expected.real[i]) << "seed " << expected.seed << " draw " << i;
    }
  }
}

TEST(RecommendedRandomEngine, NonPositiveSeedsTakeTheClock) {
  RecommendedRandomEngine engine;
  for (long seed : {0L, -1L, -99L}) {
    // Clock readings before and after bracket the seed that init reports, so the check holds even
    // if the second changes in between.
    const long before = long(std::time(nullptr));
    const long used = engine.init(seed);
    EXPECT_GE(used, before);
    EXPECT_LE(used, long(std::time(nullptr)));
  }
  EXPECT_EQ(engine.init(5), 5);
}

TEST(RecommendedRandomEngine, ReseedingRestartsTheSequence) {
  RecommendedRandomEngine a, b;
  a.init(77);
  const std::uint64_t first = a.uniformLL();
  a.uniformLL();
  a.init(77);
  b.init(77);
  EXPECT_EQ(a.uniformLL(), first);
  // Brings b level with a, which has drawn once since its second seeding, so that the next
  // comparison covers the second step.
  b.uniformLL();
  EXPECT_EQ(a.uniformLL(), b.uniformLL());
}

TEST(RecommendedRandomEngine, UnitDrawsHaveUniformMoments) {
  RecommendedRandomEngine engine;
  engine.init(2024);
  const int count = 1000000;
  // The extremes start at the wrong ends so that the first draw replaces both.
  double mean, variance, low = 1, high = 0;
  sampleMoments(count, [&] {
    const double x = engine.uniformLF();
    low = std::min(low, x);
    high = std::max(high, x);
    return x;
  }, mean, variance);
  // Standard error of the mean is sqrt(1/12/count), about 2.9e-4.
  EXPECT_NEAR(mean, 0.5, 1.5e-3);
  EXPECT_NEAR(variance, 1.0 / 12.0, 1e-3);
  EXPECT_GE(low, 0.0);
  EXPECT_LE(high, 1.0);
  // A million uniform draws miss the lowest or highest ten-thousandth with a chance of about
  // e^-100, so a failure here means the range isn't filled.
  EXPECT_LT(low, 1e-4);
  EXPECT_GT(high, 1 - 1e-4);
}

TEST(RecommendedRandomEngine, ConcurrentDrawsTakeEachStepOnce) {
  const int threads = 4, perThread = 20000;
  RecommendedRandomEngine shared, serial;
  shared.init(31);
  serial.init(31);
  std::vector<std::uint64_t> drawn(threads * perThread);
#pragma omp parallel num_threads(threads)
  {
    const int t = omp_get_thread_num();
    // Every thread writes its own slice of 20000 elements, so the engine is the only thing
    // contended. The comparison relies on all four threads running, since an unfilled slice stays
    // zero.
    for (int i = 0; i < perThread; ++i) drawn[t * perThread + i] = shared.uniformLL();
  }
  std::vector<std::uint64_t> expected(drawn.size());
  for (std::uint64_t& x : expected) x = serial.uniformLL();
  // Threads interleave in no fixed order, so only the sorted values can match the serial run. A
  // step lost or handed out twice would still show up.
  std::sort(drawn.begin(), drawn.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(drawn, expected);
}

TEST(RandomGenerator, EqualSeedsGiveEqualSequences) {
  RandomGenerator a, b;
  EXPECT_EQ(a.init(9), 9);
  b.init(9);
  // Mixing the kinds of draw also shows that both generators consume their engines at the same
  // pace; one extra draw would shift everything after it.
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(a.uniformL(), b.uniformL());
    EXPECT_EQ(a.uniformLF(), b.uniformLF());
    EXPECT_EQ(a.uniformL(1000), b.uniformL(1000));
    EXPECT_EQ(a.gaussian(), b.gaussian());
    EXPECT_EQ(a.poisson(3.0f), b.poisson(3.0f));
  }
}

TEST(RandomGenerator, GeneratorsMadeInTheSameSecondAgree) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::time_t before = std::time(nullptr);
    RandomGenerator a, b;
    // If the second changed during construction the two may hold different clock seeds, so the
    // attempt is dropped and repeated.
    if (std::time(nullptr) != before) continue;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.uniformL(), b.uniformL());
    return;
  }
  GTEST_SKIP() << "the clock kept changing second";
}

TEST(RandomGenerator, BoundedIntegersStayInRange) {
  Scripted s({0.0, 0.25, 0.5, 0.999999, 1.0});
  struct Case { long n; long expected[5]; };
  // Each case uses the five units once, so the script is back at its start for the next. For bound
  // 10, 0.25 gives 2.5, cut to 2, and a unit of 1.0 must give 9 although the product is 10. A
  // bound of 0 gives 0.
  const Case cases[] = {{1, {0, 0, 0, 0, 0}}, {10, {0, 2, 5, 9, 9}}, {0, {0, 0, 0, 0, 0}},
                        {2147483647L, {0, 536870911, 1073741823, 2147481499, 2147483646}}};
  for (const Case& c : cases)
    for (long expected : c.expected) EXPECT_EQ(s.generator.uniformL(c.n), expected) << "bound " << c.n;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s.generator.uniformL(-4, -4), -4);
  // Both ends are included, so 3 to 10 spans eight values: 0.25 * 8 = 2 gives 5.
  for (long expected : {3, 5, 7, 10, 10}) EXPECT_EQ(s.generator.uniformL(3, 10), expected);
  // Four bounds, the one-value range and this range take five draws each, so even a result known
  // beforehand costs a draw.
  EXPECT_EQ(s.draws, 30);
}

TEST(RandomGenerator, BoundedIntegersAreUniform) {
  RandomGenerator generator;
  generator.init(123);
  // The count must stay a multiple of n, because count / n is an integer division giving the
  // expected 10000 hits.
  const int n = 7, count = 70000;
  std::vector<int> hits(n);
  for (int i = 0; i < count; ++i) ++hits[generator.uniformL(n)];
  double chi2 = 0;
  for (int h : hits) chi2 += (h - count / n) * double(h - count / n) / (count / n);
  EXPECT_LT(chi2, 22.5);  // 6 degrees of freedom, p = 0.001
}

TEST(RandomGenerator, RealRangesScaleTheUnitDraw) {
  Scripted s({0.25, 0.75});
  // Units and bounds are exact binary fractions, so exact comparison works: -1 + 0.25 * 4 is 0.
  EXPECT_EQ(s.generator.uniformLF(8.0), 2.0);
  EXPECT_EQ(s.generator.uniformLF(8.0), 6.0);
  EXPECT_EQ(s.generator.uniformLF(-1.0, 3.0), 0.0);
  EXPECT_EQ(s.generator.uniformLF(-1.0, 3.0), 2.0);
  EXPECT_EQ(s.draws, 4);
}

TEST(RandomGenerator, WeightedDraws) {
  RandomGenerator generator;
  generator.init(5);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(generator.draw(weights({0, 0, 5})), 2);
  std::vector<int> seen(3), weighted(2);
  // With all weights zero the indices are equally likely, about 1000 hits each; 800 leaves ample
  // room for chance.
  for (int i = 0; i < 3000; ++i) ++seen[generator.draw(weights({0, 0, 0}))];
  for (int h : seen) EXPECT_GT(h, 800);
  const int count = 40000;
  for (int i = 0; i < count; ++i) ++weighted[generator.draw(weights({1, 3}))];
  EXPECT_NEAR(weighted[0] / double(count), 0.25, 0.01);
}

TEST(RandomGenerator, WeightedDrawOfNothingFailsBeforeDrawing) {
  Scripted s({0.5});
  expectError<SizeError>([&] { s.generator.draw(Vector<int>()); }, "This vector is empty.",
                         "T Vector<T>::sum() const");
  EXPECT_EQ(s.draws, 0);
  // The 3 lies beyond the first weight, 2, but within the total of 4, hence index 1.
  EXPECT_EQ(s.generator.draw(weights({2, 2})), 1);  // r = 1 + uniformL(4) = 3
  EXPECT_EQ(s.draws, 1);
}

TEST(RandomGenerator, Bernoulli) {
  Scripted s({0.0, 1e-300, 0.5, 1.0});
  struct Case { float p; bool expected[4]; };
  // The outcome is true when the unit is at most p, so 0.0 succeeds even for p = 0. The 1e-300
  // must fail there, which needs a comparison in double, as it would round to zero in float. NaN
  // compares false throughout.
  const Case cases[] = {{1.0f, {true, true, true, true}}, {2.0f, {true, true, true, true}},
                        {0.0f, {true, false, false, false}}, {-0.5f, {false, false, false, false}},
                        {0.5f, {true, true, true, false}}, {std::nanf(""), {false, false, false, false}}};
  for (const Case& c : cases)
    for (bool expected : c.expected) EXPECT_EQ(s.generator.bernoulli(c.p), expected) << "p " << c.p;
  EXPECT_EQ(s.draws, 24);
}

TEST(RandomGenerator, GaussianPairsReturnTheSecondDrawFirst) {
  // Unit draws 1, 1 (q = 2) and 0.5, 0.5 (q = 0) are rejected; 0.75, 0.625 give a = 0.5, b = 0.25.
  Scripted s({1.0, 1.0, 0.5, 0.5, 0.75, 0.625});
  const double q = 0.3125, f = std::sqrt(-2.0 * std::log(q) / q);
  // The pair's second value, b * f, comes out first and a * f waits for the next call, which
  // therefore takes no draws.
  EXPECT_DOUBLE_EQ(s.generator.gaussian(), 0.25 * f);
  EXPECT_EQ(s.draws, 6);
  s.generator.init(1);  // re-seeding keeps the waiting value
  EXPECT_DOUBLE_EQ(s.generator.gaussian(), 0.5 * f);
  EXPECT_EQ(s.draws, 6);
  // The script has come round again, so this call repeats the same six draws, rejections included.
  EXPECT_DOUBLE_EQ(s.generator.gaussian(3.0), 3 * 0.25 * f);
  EXPECT_DOUBLE_EQ(s.generator.gaussian(10.0, 2.0), 10.0 + 2 * 0.5 * f);
  EXPECT_EQ(s.draws, 12);
}

TEST(RandomGenerator, GaussianMoments) {
  RandomGenerator generator;
  generator.init(99);
  double mean, variance;
  sampleMoments(400000, [&] { return generator.gaussian(3.0, 2.0); }, mean, variance);
  EXPECT_NEAR(mean, 3.0, 0.02);
  EXPECT_NEAR(variance, 4.0, 0.05);
}

TEST(RandomGenerator, PoissonTakesOneDrawMoreThanItsResult) {
  for (float mean : {0.0f, -3.0f, std::nanf("")}) {
    // The limit is 1 for mean 0 and about 20 for -3, so the first product, 0.5, is already below
    // it. NaN must end after one draw too.
    Scripted s({0.5});
    EXPECT_EQ(s.generator.poisson(mean), 0);
    EXPECT_EQ(s.draws, 1);
  }
  // e^-2 = 0.135: products 0.9, 0.45, 0.225, 0.1125 cross it after the fourth draw.
  Scripted s({0.9, 0.5, 0.5, 0.5});
  EXPECT_EQ(s.generator.poisson(2.0f), 3);
  EXPECT_EQ(s.draws, 4);
}

TEST(RandomGenerator, PoissonMomentsMatchTheMeanAlsoForLargeMeans) {
  RandomGenerator generator;
  generator.init(7);
  struct Case { float lambda; int count; };
  // e^-1000 is below the smallest double, so a plain product tested against it would underflow and
  // level off near 745.
  for (const Case& c : {Case{4.0f, 100000}, Case{150.0f, 20000}, Case{1000.0f, 4000}}) {
    double mean, variance;
    sampleMoments(c.count, [&] { return double(generator.poisson(c.lambda)); }, mean, variance);
    EXPECT_NEAR(mean, c.lambda, 5 * std::sqrt(c.lambda / c.count)) << "mean " << c.lambda;
    EXPECT_NEAR(variance, c.lambda, 0.1 * c.lambda) << "mean " << c.lambda;
  }
}

TEST(RandomGenerator, ExchangesItsEngine) {
  RandomGenerator generator;
  // The generator takes ownership, so the test doesn't delete the engine.
  RecommendedRandomEngine* engine = new RecommendedRandomEngine;
  engine->init(3);
  generator.setRandomEngine(engine);
  generator.setRandomEngine(engine);  // its own engine again: kept, not deleted
  RecommendedRandomEngine reference;
  reference.init(3);
  EXPECT_EQ(generator.uniformL(), reference.uniformL());
  EXPECT_EQ(generator.init(4), 4);
}

TEST(RandomShuffle, TakesTwoDrawsPerElement) {
  Scripted s({0.1, 0.7, 0.4});
  Vector<int> v(std::vector<int>{5, 6, 7, 8});
  v.shuffle(s.generator);
  EXPECT_EQ(s.draws, 8);
  std::vector<int> values(v.data(), v.data() + 4);
  std::sort(values.begin(), values.end());
  EXPECT_EQ(values, (std::vector<int>{5, 6, 7, 8}));
  Vector<double> one(std::vector<double>{2.5});
  // A single element costs two draws although nothing can move; an empty vector costs none.
  one.shuffle(s.generator);
  EXPECT_EQ(s.draws, 10);
  EXPECT_EQ(one[0], 2.5);
  Vector<float> negative(-3);
  negative.shuffle(s.generator);
  EXPECT_EQ(s.draws, 10);
}

TEST(RandomShuffle, UnitDrawsOfOneStayInsideTheVector) {
  // Scaling 1.0 by the length 3 would give index 3, one past the end.
  Scripted s({1.0});
  Vector<char> v(std::vector<char>{1, 2, 3});
  v.shuffle(s.generator);  // every position drawn is 2, the last
  EXPECT_EQ(std::vector<char>(v.data(), v.data() + 3), (std::vector<char>{1, 2, 3}));
}

TEST(RandomShuffle, EqualSeedsShuffleAlike) {
  RandomGenerator a, b;
  a.init(11);
  b.init(11);
  Vector<unsigned short> v(100), w(100);
  for (int i = 0; i < 100; ++i) v[i] = w[i] = (unsigned short)(i);
  v.shuffle(a);
  w.shuffle(b);
  EXPECT_EQ(v, w);
  int moved = 0;
  for (int i = 0; i < 100; ++i) moved += v[i] != i;
  // A shuffle that did nothing would pass the equality check above, so most elements must also
  // have left their places.
  EXPECT_GT(moved, 50);
}
