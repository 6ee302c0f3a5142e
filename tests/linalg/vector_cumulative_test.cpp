// Running sums and products, and differences at a lag.
#include "core/sizeerror.h"
#include "linalg/qavelvector.h"
#include "tests/common/testing.h"
#include "tests/common/vector_testing.h"

namespace {

template <class T>
class VectorCumulative : public ::testing::Test {};
TYPED_TEST_SUITE(VectorCumulative, ElementTypes);

// Both refusals of diff, for too few elements and for a negative lag, must name this signature.
const char* const diffWhere = "Vector<T> Vector<T>::diff(const int) const";

TYPED_TEST(VectorCumulative, EmptyAndSingleElementVectors) {
  using T = TypeParam;
  for (const Vector<T>& r : {Vector<T>().csum(), Vector<T>().cprod()}) {
    EXPECT_EQ(r.getSize(), 0);
    EXPECT_EQ(r.data(), nullptr);
  }
  EXPECT_EQ(vectorOf<T>({1}).csum(), vectorOf<T>({1}));
  EXPECT_EQ(vectorOf<T>({1}).cprod(), vectorOf<T>({1}));
}

// The size must exceed the lag strictly: three elements refuse lag 3, and an empty vector refuses
// even lag 0. With lag 0 an element is subtracted from itself, leaving zeros.
TYPED_TEST(VectorCumulative, DiffNeedsMoreElementsThanTheLag) {
  using T = TypeParam;
  const char* const notEnough = "This vector does not contain enough elements";
  expectError<SizeError>([] { vectorOf<T>({1, 0, 1}).diff(3); }, notEnough, diffWhere);
  expectError<SizeError>([] { Vector<T>().diff(0); }, notEnough, diffWhere);
  EXPECT_EQ(vectorOf<T>({1, 0, 1}).diff(0), vectorOf<T>({0, 0, 0}));
}

// Needs a check of its own, because a size of 3 does exceed -1 and the first difference would then
// reach for index -1.
TYPED_TEST(VectorCumulative, DiffRefusesANegativeLag) {
  using T = TypeParam;
  expectError<SizeError>(
      [] {
        vectorOf<T>({1, 0, 1}).diff(-1);
      },
      "The lag must not be negative", diffWhere);
}

TYPED_TEST(VectorCumulative, ResultsOfViewsOwnTheirElements) {
  using T = TypeParam;
  T memory[3] = {T(1), T(0), T(1)};
  const Vector<T> view(3, memory);
  for (const Vector<T>& r : {view.csum(), view.cprod(), view.diff(1)}) {
    EXPECT_FALSE(r.isShallow());
    EXPECT_EQ(r.getSize(), 3);
  }
  // The running sum at this position is 1, so a sum formed in place would have overwritten the
  // zero.
  EXPECT_EQ(memory[1], T(0));
}

TEST(VectorCumulative, SumsProductsAndDifferences) {
  const Vector<int> v = vectorOf<int>({1, 2, 3});
  EXPECT_EQ(v.csum(), vectorOf<int>({1, 3, 6}));
  EXPECT_EQ(v.cprod(), vectorOf<int>({1, 2, 6}));
  EXPECT_EQ(vectorOf<double>({2, 0, 3}).cprod(), vectorOf<double>({2, 0, 0}));
  const Vector<float> squares = vectorOf<float>({1, 4, 9});
  // An element is subtracted from the one a lag further on, 4 - 1 and 9 - 4. The result keeps the
  // full length, and its last lag positions are zero.
  EXPECT_EQ(squares.diff(1), vectorOf<float>({3, 5, 0}));
  EXPECT_EQ(squares.diff(2), vectorOf<float>({8, 0, 0}));
  EXPECT_EQ(squares.diff(0), vectorOf<float>({0, 0, 0}));
}

// The sum must be rounded to the element type after every addition, from left to right. A float
// sum kept in double would round once at the end and could differ in the last bit, while a long
// double sum kept in double could lose digits.
TEST(VectorCumulative, RunningSumsRoundLikeTheStoredElements) {
  const Vector<float> v = vectorOf<float>({0.1, 0.2, 0.3});
  Vector<float> r = v.csum();
  EXPECT_EQ(r[2], (0.1f + 0.2f) + 0.3f);
  const Vector<long double> l = vectorOf<long double>({0.1L, 0.2L, 0.3L});
  EXPECT_EQ(l.csum()[2], (0.1L + 0.2L) + 0.3L);
}

// Wrapping happens at the element width: 200 + 100 = 300 leaves 44, 16 * 16 = 256 leaves 0 in a
// char, and 65536 squared is 2^32, which leaves 0 in an int.
TEST(VectorCumulative, IntegersWrapAround) {
  EXPECT_EQ(vectorOf<unsigned char>({200, 100}).csum(), vectorOf<unsigned char>({200, 44}));
  EXPECT_EQ(vectorOf<char>({100, 100}).csum(), vectorOf<char>({100, -56}));
  EXPECT_EQ(vectorOf<char>({16, 16}).cprod(), vectorOf<char>({16, 0}));
  EXPECT_EQ(vectorOf<int>({65536, 65536}).cprod(), vectorOf<int>({65536, 0}));
  // 1 + 2147483648 is one more than 2^31, and subtracting 2^32 gives -2147483647.
  EXPECT_EQ(vectorOf<int>({-2147483648.0, 1}).diff(1), vectorOf<int>({-2147483647, 0}));
  EXPECT_EQ(vectorOf<int>({2147483647, -2}).diff(1), vectorOf<int>({2147483647, 0}));
  EXPECT_EQ(vectorOf<unsigned int>({5, 3}).diff(1), vectorOf<unsigned int>({4294967294.0, 0}));
}

// The running sum is an or that stays true once set, the running product an and that stays false.
// Differences are exclusive or, so both changes in {0, 1, 0} give true and the last place is
// padded with false.
TEST(VectorCumulative, BoolIsLogical) {
  const Vector<bool> v = vectorOf<bool>({0, 1, 0});
  EXPECT_EQ(v.csum(), vectorOf<bool>({0, 1, 1}));
  EXPECT_EQ(v.cprod(), vectorOf<bool>({0, 0, 0}));
  EXPECT_EQ(v.diff(1), vectorOf<bool>({1, 1, 0}));
  EXPECT_EQ(vectorOf<bool>({1, 1, 0}).cprod(), vectorOf<bool>({1, 1, 0}));
}

}  // namespace
