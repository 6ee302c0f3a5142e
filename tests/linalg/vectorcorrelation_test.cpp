/*
 * Checks correlation and convolution of a vector with a kernel, plain and masked, and reordering
 * by a permutation. corr() sums products of elements and kernel taps around a centre tap; conv()
 * does the same with the kernel reversed and shares the error checks of corr(). shuffle() and
 * unshuffle() are tested as inverses that validate the permutation before moving anything. Small
 * hand-computed cases fix the conventions, and longer pseudo-random ones compare with a direct
 * formula.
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
class VectorCorrelation : public ::testing::Test {};

TYPED_TEST_SUITE(VectorCorrelation, ElementTypes);

TYPED_TEST(VectorCorrelation, MaskedPositionsStayAndErrors) {
  using T = TypeParam;
  const Vector<T> v = vectorOf<T>({1, 0, 1}), kernel = vectorOf<T>({1, 1, 1});
  // A zero in the mask leaves the input value in the output, so an all-zero mask returns a copy of
  // the vector.
  EXPECT_EQ(valuesOf(v.corr(kernel, vectorOf<T>({0, 0, 0}))), valuesOf(v));
  EXPECT_EQ(Vector<T>().corr(vectorOf<T>({1})).getSize(), 0);
  const char* const masked = "Vector<T> Vector<T>::corr(const Vector&, const Vector&) const";
  const char* const mismatch = "The mask is not the same length as this vector";
  expectError<SizeError>([&] { v.corr(kernel, vectorOf<T>({1, 1})); }, mismatch, masked);
  // conv() reports the location of corr(), since the error is raised there after delegation.
  expectError<SizeError>([&] { v.conv(kernel, vectorOf<T>({1, 1})); }, mismatch, masked);
  // An even or empty kernel has no centre tap.
  const char* const odd = "The kernel must have an odd number of elements";
  for (const Vector<T>& even : {Vector<T>(), vectorOf<T>({1, 1})}) {
    expectError<SizeError>([&] { v.corr(even); }, odd, "Vector<T> Vector<T>::corr(const Vector&) const");
    expectError<SizeError>([&] { v.conv(even); }, odd, "Vector<T> Vector<T>::corr(const Vector&) const");
    // v serves as a mask of the right length, so the kernel is the only thing wrong with the call.
    expectError<SizeError>([&] { v.corr(even, v); }, odd, masked);
  }
}

TEST(VectorCorrelation, PlainForms) {
  EXPECT_EQ(valuesOf(vectorOf<int>({4, 5, 6}).corr(vectorOf<int>({3}))), (std::vector<int>{12, 15, 18}));
  // Output j adds x[j + t] * k[centre + t]. The impulse at 0 meets the centre tap 2 at j = 0 and
  // the left tap 1 at j = 1, so corr() spreads the kernel backwards, giving 2, 1. conv() spreads
  // it forwards, giving 2, 3.
  const Vector<int> impulse = vectorOf<int>({1, 0, 0, 0}), kernel = vectorOf<int>({1, 2, 3});
  EXPECT_EQ(valuesOf(impulse.corr(kernel)), (std::vector<int>{2, 1, 0, 0}));
  EXPECT_EQ(valuesOf(impulse.conv(kernel)), (std::vector<int>{2, 3, 0, 0}));
  // Neighbours outside the vector add nothing: 1 * 2 + 1 * 3 = 5 and 1 * 1 + 1 * 2 = 3.
  EXPECT_EQ(valuesOf(vectorOf<int>({1, 1}).corr(kernel)), (std::vector<int>{5, 3}));
  // Shorter than the kernel: every tap beyond the ends is left out.
  EXPECT_EQ(valuesOf(vectorOf<int>({1, 10}).corr(vectorOf<int>({1, 2, 3, 4, 5}))), (std::vector<int>{43, 32}));
  EXPECT_EQ(valuesOf(vectorOf<unsigned char>({100, 100}).corr(vectorOf<unsigned char>({1, 2, 3}))),
            (std::vector<unsigned char>{244, 44}));  // 500 and 300 modulo 256
  EXPECT_EQ(valuesOf(vectorOf<bool>({1, 0, 0, 0}).corr(vectorOf<bool>({1, 0, 0}))),
            (std::vector<bool>{false, true, false, false}));
}

// A neighbour that is masked or outside the vector is replaced by the one on the opposite side of
// the centre. With kernel {1, 2, 3}, output 1 lacks element 2 and uses element 0 instead: 1 * 1 +
// 2 * 2 + 1 * 3 = 8. Output 2 is masked and keeps 3.
TEST(VectorCorrelation, MaskedFormsMirrorMissingSamples) {
  const Vector<int> v = vectorOf<int>({1, 2, 3, 4, 5}), mask = vectorOf<int>({1, 1, 0, 1, 1});
  EXPECT_EQ(valuesOf(v.corr(vectorOf<int>({1, 1, 1}), mask)), (std::vector<int>{5, 4, 3, 14, 13}));
  EXPECT_EQ(valuesOf(v.corr(vectorOf<int>({1, 2, 3}), mask)), (std::vector<int>{10, 8, 3, 28, 26}));
  EXPECT_EQ(valuesOf(v.conv(vectorOf<int>({3, 2, 1}), mask)), (std::vector<int>{10, 8, 3, 28, 26}));
  // When both neighbours are missing there is nothing to mirror and the pair is dropped, leaving 2
  // * 2 = 4.
  EXPECT_EQ(valuesOf(vectorOf<int>({1, 2, 3}).corr(vectorOf<int>({1, 2, 3}), vectorOf<int>({0, 1, 0}))),
            (std::vector<int>{1, 4, 3}));
}

TEST(VectorCorrelation, InnerZoneMatchesBorderFormula) {
  // A vector much longer than the kernel: inner outputs against the direct sum, in double.
  std::uint32_t state = 99;
  Vector<double> x(64), k(9);
  // Unsigned arithmetic wraps, so the sequence is the same on each run. The top eight bits less
  // 128 give values from -128 to 127.
  for (int i = 0; i < x.getSize(); ++i) x[i] = int((state = state * 1664525u + 1013904223u) >> 24) - 128;
  // The taps run from -4 to 4, so a kernel applied in reverse would flip the sign of the sums and
  // be noticed.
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
  // shuffle() sets v[i] to the old v[p[i]], and unshuffle() puts the old v[i] at v[p[i]]. This
  // three-way cycle is not its own inverse, so confusing the two directions changes the result.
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
  // In the first permutation the bad entry follows a valid one, so checking entries while moving
  // elements could leave the vector half shuffled. The entry 3 equals the size and is just past
  // the last index.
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
  // Distinct values let the loop below detect any misplaced element.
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
