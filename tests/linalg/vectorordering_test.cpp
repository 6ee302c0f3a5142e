/*
 * Checks histograms, order and symmetry predicates, sorting and searching on Vector<T>. Histogram
 * results are compared with a plain bisection over the bin edges, which serves as the reference
 * for pseudo-random data and for values next to rounded edges. The other tests pin what each
 * element type does at its limits: wrapping edges and negation, signed char order, signed zeros
 * and NaN. Typed tests share one body across types, and plain tests hold the cases that depend on
 * a single type.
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
class VectorRealOrdering : public ::testing::Test {};
TYPED_TEST_SUITE(VectorRealOrdering, RealTypes);

template <class T>
class VectorHistogram : public ::testing::Test {};

TYPED_TEST_SUITE(VectorHistogram, ElementTypes);

TYPED_TEST(VectorHistogram, SpecialCounts) {
  using T = TypeParam;
  // With origin 0 and step 1 a value is its own bin number, which keeps the data usable for bool.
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
    // v is its own mask here; its 1 selects an element, so there is something to count and the
    // missing bins are an error.
    expectError<SizeError>([&] { v.histogram(T(0), T(1), nbins, v); }, "At least one bin is needed", where);
  }
}

// An empty vector or an all-zero mask makes a request for zero bins valid. The result then has
// size 0 and a null data pointer.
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
  // Edge 0 is never tested, so values below the origin end in bin 0, and the last bin has no upper
  // limit. For x = 49 with origin 0, step 10 and 5 bins, the probes 2, 3 and 4 have edges 20, 30
  // and 40, all at most 49, so the result is 4.
  int lo = 0, hi = nbins;
  while (hi > lo + 1) {
    const int mid = (lo + hi) / 2;
    T edge;
    // Floating edges are computed directly from the bin number, so rounding does not accumulate.
    // Integer edges go through 32-bit unsigned arithmetic, which wraps without undefined
    // behaviour, and are then narrowed to T.
    if constexpr (std::is_floating_point_v<T>) edge = T(mid) * step + origin;
    else edge = T(std::uint32_t(origin) + std::uint32_t(mid) * std::uint32_t(step));
    // The comparison is false when x is NaN, so each probe moves lo up and NaN lands in the last
    // bin. With a zero, negative or wrapping step the edges do not rise, and the order of the
    // probes decides the bin.
    if (edge > x) hi = mid;
    else lo = mid;
  }
  return lo;
}

TYPED_TEST(VectorHistogram, AgreesWithTheBisectionForAnyOriginAndStep) {
  using T = TypeParam;
  std::uint32_t state = 12345;
  const auto next = [&state] { return state = state * 1664525u + 1013904223u; };
  // Draws an integer from -spread to spread and converts it to T. Unsigned types turn negative
  // draws into large values, and narrow types wrap the wider ones.
  const auto value = [&](int spread) { return T(int(next() >> 8) % (2 * spread + 1) - spread); };
  for (int trial = 0; trial < 60; ++trial) {
    const int nbins = 1 + int(next() >> 20) % 40;
    // Every tenth trial forces a zero step, where all edges coincide with the origin.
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

TYPED_TEST(VectorRealOrdering, HistogramOfValuesOnAndBesideRoundedEdges) {
  using T = TypeParam;
  // Neither constant is exact in binary, so the edges are rounded and a bin found by dividing by
  // the step alone could be off by one.
  const T origin = T(-1.3), step = T(0.1);
  const int nbins = 40;
  Vector<T> v(3 * (nbins + 1));
  for (int b = 0; b <= nbins; ++b) {
    // This must stay the same expression as in bisectedBin(), or the values would no longer sit
    // exactly on the edges.
    const T edge = T(b) * step + origin;
    v[3 * b] = edge;
    // nextafter gives the adjacent representable value, the closest a value can come to the edge
    // without lying on it.
    v[3 * b + 1] = std::nextafter(edge, T(-10));
    v[3 * b + 2] = std::nextafter(edge, T(10));
  }
  std::vector<unsigned> expected(nbins);
  for (int i = 0; i < v.getSize(); ++i) ++expected[bisectedBin(v[i], origin, step, nbins)];
  EXPECT_EQ(counts(v.histogram(origin, step, nbins)), expected);
  EXPECT_EQ(expected[0], 4u);  // below origin, on it, above it, and just below the next edge
}

// A lower edge belongs to its bin, and both end bins are open: of the first data set -3, 0 and 9
// fall in bin 0, and 49, 50 and 1000 in bin 4. A zero step sends values below the origin to the
// first bin and all others to the last. With the wrapped unsigned char edges, 20 is below edges 44
// and 250 and gets bin 0, while 255 passes 44 and 94 and gets bin 3.
TEST(VectorHistogram, OpenEndedBins) {
  EXPECT_EQ(counts(vectorOf<int>({-3, 0, 9, 10, 49, 50, 1000}).histogram(0, 10, 5)),
            (std::vector<unsigned>{3, 1, 0, 0, 3}));
  EXPECT_EQ(counts(vectorOf<double>({0.5}).histogram(0.5, 1, 3)), (std::vector<unsigned>{1, 0, 0}));
  EXPECT_EQ(counts(vectorOf<double>({1.5}).histogram(0.5, 1, 3)), (std::vector<unsigned>{0, 1, 0}));
  EXPECT_EQ(counts(vectorOf<double>({-1, 0.5, 7}).histogram(0.5, 0, 3)), (std::vector<unsigned>{1, 0, 2}));
  Vector<float> withNan = vectorOf<float>({0, -100, 100});
  withNan[0] = floatNan;
  EXPECT_EQ(counts(withNan.histogram(0, 1, 4)), (std::vector<unsigned>{1, 0, 0, 2}));
  // Edges of unsigned char wrap at 256: 200, 250, 44, 94.
  EXPECT_EQ(counts(vectorOf<unsigned char>({20, 60, 100, 255}).histogram(200, 50, 4)),
            (std::vector<unsigned>{1, 0, 1, 2}));
}

// An element counts when its mask value differs from zero: -0.0 equals zero and excludes it, while
// NaN is unequal to zero and includes it.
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
  struct Case { std::initializer_list<long double> values; bool constant, increasing, decreasing, symmetrical; };
  // Equal neighbours satisfy both order predicates, so {1, 1, 1} is increasing and decreasing. A
  // single element counts as increasing but not as decreasing.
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
  // Antisymmetry needs at least two elements, and the middle one of an odd count is ignored: {0,
  // 1, 0} passes although 1 is not its own negative.
  EXPECT_FALSE(none.isAntiSymmetrical());
  EXPECT_FALSE(vectorOf<T>({0}).isAntiSymmetrical());
  EXPECT_TRUE(vectorOf<T>({0, 0}).isAntiSymmetrical());
  EXPECT_TRUE(vectorOf<T>({0, 1, 0}).isAntiSymmetrical());
  expectError<SizeError>([&] { none.isIncreasing(); }, empty, "bool Vector<T>::isIncreasing() const");
  expectError<SizeError>([&] { none.isDecreasing(); }, empty, "bool Vector<T>::isDecreasing() const");
}

// Negation follows C++ promotion. For unsigned char, -255 is computed as an int and does not equal
// 1, whereas for unsigned int -4294967295 wraps to 1 and matches. 128 is likewise not 127 for
// char, and the smallest int is treated as its own negative.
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
  nanInside[1] = floatNan;
  // An order predicate fails only on a pair that compares the wrong way round. Both comparisons
  // with the NaN are false, so 1, NaN, 0 passes in both directions.
  EXPECT_TRUE(nanInside.isIncreasing());
  EXPECT_TRUE(nanInside.isDecreasing());
  EXPECT_FALSE(Vector<float>(std::vector<float>{1.0f, std::nextafter(1.0f, 2.0f)}).isConstant());
  Vector<float> nanFirst = vectorOf<float>({0, 0});
  nanFirst[0] = floatNan;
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
  // Three zeros come first, so the first 1 is at index 3. find() returns -1 when nothing matches.
  EXPECT_EQ(view.find(T(1)), 3);
  EXPECT_EQ(Vector<T>().find(T(0)), -1);
  // A vector made with a negative size must behave as empty: sorting does nothing and a search
  // fails.
  Vector<T> negative(-2);
  negative.sort();
  EXPECT_EQ(negative.find(T(0)), -1);
  const T a = T(0), b = T(1);
  EXPECT_EQ(Vector<T>::__compare(&a, &b), -1);
  EXPECT_EQ(Vector<T>::__compare(&b, &a), 1);
  EXPECT_EQ(Vector<T>::__compare(&a, &a), 0);
}

// The bit patterns 0x05, 0xFD and 0x80 are 5, -3 and -128 as char but 5, 253 and 128 as unsigned
// char, so the two sorts place them differently.
TEST(VectorSorting, CharIsSigned) {
  Vector<char> c = vectorOf<char>({5, -3, -128});
  c.sort();
  EXPECT_EQ(valuesOf(c), (std::vector<char>{-128, -3, 5}));
  Vector<unsigned char> u = vectorOf<unsigned char>({0x05, 0xFD, 0x80});
  u.sort();
  EXPECT_EQ(valuesOf(u), (std::vector<unsigned char>{0x05, 0x80, 0xFD}));
}

TYPED_TEST(VectorRealOrdering, SortPutsNansLast) {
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
  // Exactly the last positions, as many as there are NaNs in the input, must hold NaN; this also
  // shows that none was lost or duplicated.
  for (int i = 0; i < v.getSize(); ++i) EXPECT_EQ(bool(std::isnan(sorted[i])), i >= v.getSize() - nans) << i;
  for (int i = 1; i < v.getSize() - nans; ++i) EXPECT_LE(sorted[i - 1], sorted[i]);
  // A sort needs a consistent order, which the built-in comparisons do not give for NaN. The
  // comparator therefore ranks NaN equal to NaN and above every number.
  EXPECT_EQ(Vector<T>::__compare(&nan, &nan), 0);
  const T one = T(1);
  EXPECT_EQ(Vector<T>::__compare(&nan, &one), 1);
  EXPECT_EQ(Vector<T>::__compare(&one, &nan), -1);
}

TYPED_TEST(VectorRealOrdering, SignedZerosAndNanInSearches) {
  using T = TypeParam;
  Vector<T> v = vectorOf<T>({3, -0.0, 1, 0});
  v.sort();
  // The zeros compare equal, so the test does not say which sign comes first.
  EXPECT_EQ(v[0], T(0));
  EXPECT_EQ(v[1], T(0));
  EXPECT_EQ(valuesOf(v.copyFrom(2)), (std::vector<T>{T(1), T(3)}));
  EXPECT_EQ(vectorOf<T>({2, -0.0}).find(T(0)), 1);
  Vector<T> withNan = vectorOf<T>({0});
  withNan[0] = std::numeric_limits<T>::quiet_NaN();
  // find() uses equality, unlike the comparator used for sorting, so a NaN is not found even when
  // searching for the element itself.
  EXPECT_EQ(withNan.find(withNan[0]), -1);
}

// --- Correlation and convolution ---


}  // namespace
