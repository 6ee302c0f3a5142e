// Element-wise arithmetic and comparison.
#include <cmath>
#include <functional>
#include <limits>

#include "core/sizeerror.h"
#include "linalg/qavelvector.h"
#include "tests/common/testing.h"
#include "tests/common/vector_testing.h"

namespace {

// The typed tests build their operands from zeros and ones, values that bool can hold as well as
// the numeric types. Results that depend on the width or sign of a type are in the plain tests
// below.
template <class T>
class VectorArithmetic : public ::testing::Test {};
TYPED_TEST_SUITE(VectorArithmetic, ElementTypes);

const char* const differentSizes = "The two vectors have different sizes";

// The compound forms must compare sizes before writing anything, since x is captured by reference
// and checked once the calls have failed. Equality is different: unequal sizes are an answer, not
// an error.
TYPED_TEST(VectorArithmetic, SizeMismatchNamesTheOperatorAndChangesNothing) {
  using T = TypeParam;
  Vector<T> x = vectorOf<T>({1, 1, 1});
  const Vector<T> v = vectorOf<T>({1, 1});
  struct Case {
    std::function<void()> call;
    const char* where;
  };
  // The signatures are the expected error texts, so their uneven spelling has to follow what the
  // vector reports. The last case shows that an empty operand gets no exemption.
  const Case cases[] = {
      {[&] { x + v; }, "Vector Vector<T>::operator+(const Vector&) const"},
      {[&] { x - v; }, "Vector<T> Vector<T>::operator-(const Vector&) const"},
      {[&] { x / v; }, "Vector<T> Vector<T>::operator/(const Vector&) const"},
      {[&] { x.pointwiseProduct(v); }, "Vector pointwiseProduct(const Vector&) const"},
      {[&] { x += v; }, "void Vector<T>::operator+=(const Vector&)"},
      {[&] { x -= v; }, "void Vector<T>::operator-=(const Vector&)"},
      {[&] { x /= v; }, "void Vector<T>::operator/=(const Vector&)"},
      {[&] { Vector<T>() + vectorOf<T>({1}); }, "Vector Vector<T>::operator+(const Vector&) const"},
  };
  for (const Case& c : cases) expectError<SizeError>(c.call, differentSizes, c.where);
  EXPECT_EQ(x, vectorOf<T>({1, 1, 1}));
  EXPECT_FALSE(x == v);
  EXPECT_TRUE(x != v);
}

TYPED_TEST(VectorArithmetic, EmptyVectorsGiveEmptyOwningResults) {
  using T = TypeParam;
  Vector<T> a;
  const Vector<T> b;
  for (const Vector<T>& r :
       {a + b, a - b, a / b, a.pointwiseProduct(b), -a, a + T(1), a - T(1), a * T(1), a / T(1)}) {
    EXPECT_EQ(r.getSize(), 0);
    EXPECT_EQ(r.data(), nullptr);
    EXPECT_FALSE(r.isShallow());
  }
  a += b;
  a -= b;
  a *= T(1);
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  // A negative size makes an empty vector, so two of them are equal.
  EXPECT_TRUE(Vector<T>(-2) == Vector<T>(-2));
}

// Compound operators on a view must change the caller's memory and leave the view attached to it,
// whereas the binary and unary forms return vectors with storage of their own.
TYPED_TEST(VectorArithmetic, InPlaceFormsWriteThroughViews) {
  using T = TypeParam;
  T memory[2] = {T(1), T(0)};
  Vector<T> view(2, memory);
  view += vectorOf<T>({0, 1});
  EXPECT_EQ(memory[1], T(1));
  view *= T(0);
  EXPECT_EQ(memory[0], T(0));
  EXPECT_TRUE(view.isShallow());
  EXPECT_EQ(view.data(), memory);
  EXPECT_EQ(view.getSize(), 2);

  // The product above zeroed this element. With zeros in memory, a result wrongly written back
  // into the operand could go unnoticed.
  memory[0] = T(1);
  Vector<T> sum = view + view;
  Vector<T> scaled = view * T(1);
  Vector<T> negated = -view;
  for (const Vector<T>* r : {&sum, &scaled, &negated}) EXPECT_FALSE(r->isShallow());
  EXPECT_EQ(memory[0], T(1));
}

// Results are reduced to the element width: 100 + 100 = 200 becomes 200 - 256 = -56, and -100 * 3
// = -300 becomes -44. Division truncates toward zero, so -7 / 2 is -3. The negative char values
// rely on char being signed.
TEST(VectorArithmetic, SmallIntegersWrapAround) {
  EXPECT_EQ(vectorOf<char>({100}) + vectorOf<char>({100}), vectorOf<char>({-56}));
  EXPECT_EQ(vectorOf<char>({-128}) / vectorOf<char>({-1}), vectorOf<char>({-128}));
  EXPECT_EQ(-vectorOf<char>({-128}), vectorOf<char>({-128}));
  EXPECT_EQ(vectorOf<char>({-7}) / vectorOf<char>({2}), vectorOf<char>({-3}));
  EXPECT_EQ(vectorOf<char>({-100}) * char(3), vectorOf<char>({-44}));
  EXPECT_EQ(vectorOf<unsigned char>({0}) - vectorOf<unsigned char>({1}),
            vectorOf<unsigned char>({255}));
  EXPECT_EQ(-vectorOf<unsigned char>({1}), vectorOf<unsigned char>({255}));
  EXPECT_EQ(-vectorOf<unsigned char>({0}), vectorOf<unsigned char>({0}));
  EXPECT_EQ(vectorOf<unsigned char>({200}) * (unsigned char)2, vectorOf<unsigned char>({144}));
  // The product 65535 * 65535 doesn't fit in a 32-bit int, to which the operands would be
  // promoted. Modulo 65536 it is (-1) * (-1) = 1.
  EXPECT_EQ(vectorOf<unsigned short>({65535}).pointwiseProduct(vectorOf<unsigned short>({65535})),
            vectorOf<unsigned short>({1}));
  EXPECT_EQ(vectorOf<short>({32767}) + short(1), vectorOf<short>({-32768}));
}

// Signed overflow is undefined for plain int arithmetic, so the wrapped values are a promise of
// the vector, not of the language. Negating the minimum gives the minimum again.
TEST(VectorArithmetic, ThirtyTwoBitIntegersWrapAround) {
  const int maxInt = std::numeric_limits<int>::max();
  const int minInt = std::numeric_limits<int>::min();
  // A double holds any 32-bit integer exactly, so passing the limits this way loses nothing.
  Vector<int> v = vectorOf<int>({double(maxInt), double(minInt), -7});
  EXPECT_EQ(v + 1, vectorOf<int>({double(minInt), double(minInt + 1), -6}));
  EXPECT_EQ(-v, vectorOf<int>({double(-maxInt), double(minInt), 7}));
  EXPECT_EQ((v * 2)[0], -2);
  EXPECT_EQ((v - 1)[1], maxInt);
  EXPECT_EQ(vectorOf<int>({-7}) / vectorOf<int>({2}), vectorOf<int>({-3}));
  EXPECT_EQ(vectorOf<int>({-7}) / 2, vectorOf<int>({-3}));
  EXPECT_EQ(-vectorOf<unsigned int>({1}), vectorOf<unsigned int>({4294967295.0}));
  EXPECT_EQ(vectorOf<unsigned int>({4294967295.0}) + 2u, vectorOf<unsigned int>({1}));
  // With no elements there is no division, so a zero divisor does no harm.
  EXPECT_EQ(Vector<int>() / 0, Vector<int>());
}

// Addition acts as or, subtraction as exclusive or, multiplication as and; negation changes
// nothing. So a - b is {1 xor 1, 0 xor 1} = {0, 1}, and subtracting true flips every element.
TEST(VectorArithmetic, BoolIsLogical) {
  const Vector<bool> a = vectorOf<bool>({1, 0});
  const Vector<bool> b = vectorOf<bool>({1, 1});
  EXPECT_EQ(a + b, vectorOf<bool>({1, 1}));
  EXPECT_EQ(a - b, vectorOf<bool>({0, 1}));
  EXPECT_EQ(a.pointwiseProduct(b), vectorOf<bool>({1, 0}));
  EXPECT_EQ(-a, a);
  EXPECT_EQ(a / b, a);
  EXPECT_EQ(a + true, b);
  EXPECT_EQ(a - true, vectorOf<bool>({0, 1}));
  EXPECT_EQ(a * false, vectorOf<bool>({0, 0}));
  for (const Vector<bool>& same : {a + false, a - false, a * true, a / true}) EXPECT_EQ(same, a);
  Vector<bool> c = a;
  c -= true;
  EXPECT_EQ(c, vectorOf<bool>({0, 1}));
}

TEST(VectorArithmetic, FloatingDivisionAndNegationFollowIeee) {
  const float inf = std::numeric_limits<float>::infinity();
  Vector<float> q = vectorOf<float>({1, -1, 0}) / 0.0f;
  EXPECT_EQ(q[0], inf);
  EXPECT_EQ(q[1], -inf);
  EXPECT_TRUE(std::isnan(q[2]));
  // Negation must flip the sign bit; computing 0 - x would give positive zero.
  Vector<float> zero = -vectorOf<float>({0});
  EXPECT_TRUE(std::signbit(zero[0]));
  EXPECT_EQ(vectorOf<double>({1}) / vectorOf<double>({3}), vectorOf<double>({1.0 / 3.0}));
  // The quotient has to be formed in long double, as a detour through double would lose digits
  // where long double is wider.
  EXPECT_EQ(vectorOf<long double>({1}) / 3.0L, vectorOf<long double>({1.0L / 3.0L}));
}

// Elements compare by value. A shortcut for identical objects would wrongly call the NaN vector
// equal to itself, and a bytewise comparison would separate 0 from -0. The 1e-15 exceeds the
// spacing of doubles near 1, so any tolerance would show.
TEST(VectorArithmetic, EqualityIsExact) {
  Vector<float> withNan = vectorOf<float>({1, std::nanf("")});
  EXPECT_FALSE(withNan == withNan);
  EXPECT_TRUE(withNan != withNan);
  EXPECT_TRUE(vectorOf<float>({0}) == vectorOf<float>({-0.0}));
  EXPECT_FALSE(vectorOf<double>({1}) == vectorOf<double>({1 + 1e-15}));
}

TYPED_TEST(VectorArithmetic, SelfCombinationsInPlace) {
  using T = TypeParam;
  Vector<T> v = vectorOf<T>({1, 0, 1});
  // Computed first, because the next statement overwrites both of its operands.
  Vector<T> expected = v + v;
  v += v;
  EXPECT_EQ(v, expected);
  v -= v;
  EXPECT_EQ(v, vectorOf<T>({0, 0, 0}));
}

TEST(VectorArithmetic, OverlappingViewsSeeEarlierSteps) {
  int storage[4] = {1, 2, 3, 4};
  Vector<int> u(3, storage);
  Vector<int> w(3, storage + 1);
  // Elements are handled in ascending order and each sum is stored before the next is read: 2 + 1
  // = 3, then 3 + 3 = 6, then 4 + 6 = 10. Loading several elements at once would change this
  // result.
  w += u;
  EXPECT_EQ(Vector<int>(4, storage), vectorOf<int>({1, 3, 6, 10}));
  int fresh[4] = {1, 2, 3, 4};
  Vector<int> u2(3, fresh);
  Vector<int> w2(3, fresh + 1);
  // Here the source runs ahead of the target, so only unmodified values are read: 1 + 2, 2 + 3, 3
  // + 4.
  u2 += w2;
  EXPECT_EQ(Vector<int>(4, fresh), vectorOf<int>({3, 5, 7, 4}));
}

}  // namespace
