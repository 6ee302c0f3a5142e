// Householder vectors: (I - beta v v^T) x = (|x|, 0, ..., 0) with v[0] = 1.
#include <cmath>
#include <limits>
#include <random>

#include "core/sizeerror.h"
#include "core/usageerror.h"
#include "linalg/qavelvector.h"
#include "tests/common/testing.h"
#include "tests/common/vector_testing.h"

namespace {

// (I - beta v v^T) x, in long double.
template <class T>
std::vector<long double> reflect(const Vector<T>& v, T beta, const Vector<T>& x) {
  // The matrix is never built. With p = v . x, element i of the image is x[i] - beta * p * v[i],
  // which takes two passes over the vector. The vector v needs at least as many elements as x.
  long double projection = 0;
  for (int i = 0; i < x.getSize(); ++i) projection += (long double)v[i] * x[i];
  std::vector<long double> result(x.getSize());
  for (int i = 0; i < x.getSize(); ++i) result[i] = x[i] - beta * projection * v[i];
  return result;
}

// The cast comes before the multiplication, so the squares are formed in long double and do not
// overflow or underflow in T first.
template <class T>
long double euclidean(const Vector<T>& x) {
  long double sum = 0;
  for (int i = 0; i < x.getSize(); ++i) sum += (long double)x[i] * x[i];
  return std::sqrt(sum);
}

// An empty fixture for the tests that run once for each type in RealTypes. Bool and char have
// plain tests further down.
template <class T>
class VectorHouseholder : public ::testing::Test {};
TYPED_TEST_SUITE(VectorHouseholder, RealTypes);

// A relative bound that callers multiply by the length of x. Types other than float share the
// 1e-13 bound.
template <class T>
long double householderTolerance() {
  return std::is_same_v<T, float> ? 1e-5L : 1e-13L;
}

TYPED_TEST(VectorHouseholder, ReflectsRandomVectorsOntoTheFirstAxis) {
  using T = TypeParam;
  std::mt19937 random(11);
  std::uniform_real_distribution<double> uniform(-5, 5);
  // Size 1 is included: nothing lies below the pivot then, and the image must still be the
  // positive length, even for a negative x.
  for (int n = 1; n <= 60; ++n) {
    for (int trial = 0; trial < 5; ++trial) {
      Vector<T> x(n);
      for (int i = 0; i < n; ++i) x[i] = T(uniform(random));
      // The target starts empty, so the call has to give it the size of x.
      Vector<T> v;
      T beta;
      x.householderVector(v, beta);
      // A wrong size has to end the test here, because reflect() reads v up to the size of x.
      ASSERT_EQ(v.getSize(), n);
      EXPECT_EQ(v[0], T(1));
      const long double length = euclidean(x);
      const std::vector<long double> image = reflect(v, beta, x);
      const long double bound = householderTolerance<T>() * length;
      EXPECT_NEAR(image[0], length, bound) << "n = " << n;
      for (int i = 1; i < n; ++i)
        EXPECT_NEAR(image[i], 0.0L, bound) << "n = " << n << ", i = " << i;
    }
  }
}

TYPED_TEST(VectorHouseholder, VectorsOnTheAxisNeedNoReflection) {
  using T = TypeParam;
  struct Case {
    Vector<T> x;
    T beta;
  };
  // A nonnegative pivot with zeros below needs no change, so beta is 0. A negative one has its
  // sign flipped by beta = 2: -2 - 2 * (-2) = 2.
  const Case cases[] = {
      {vectorOf<T>({2, 0, 0}), T(0)}, {vectorOf<T>({-2, 0, 0}), T(2)},
      {vectorOf<T>({0, 0, 0}), T(0)}, {vectorOf<T>({7}), T(0)},
      {vectorOf<T>({-7}), T(2)},
  };
  for (const Case& c : cases) {
    Vector<T> v = c.x;
    // No case expects -1, so a path that forgot to write beta would be caught.
    T beta = T(-1);
    v.householderVector(beta);
    Vector<T> axis(c.x.getSize());
    axis.setCanonical(0);
    EXPECT_EQ(v, axis);
    EXPECT_EQ(beta, c.beta);
  }
}

TYPED_TEST(VectorHouseholder, NanBelowThePivotGivesTheAxis) {
  using T = TypeParam;
  for (T x0 : {T(3), T(-3)}) {
    Vector<T> v = vectorOf<T>({0, 1, 0});
    v[0] = x0;
    // A NaN below the pivot must not spread into v or beta. The outcome is that of a zero tail:
    // the axis, with beta chosen by the sign of x0.
    v[1] = std::numeric_limits<T>::quiet_NaN();
    T beta;
    v.householderVector(beta);
    EXPECT_EQ(v, vectorOf<T>({1, 0, 0}));
    EXPECT_EQ(beta, x0 < 0 ? T(2) : T(0));
  }
}

TYPED_TEST(VectorHouseholder, EmptyVectorIsRefused) {
  using T = TypeParam;
  Vector<T> empty;
  // The refusal has to come before beta is written, so the 5 must still be there afterwards.
  T beta = T(5);
  expectError<SizeError>([&] { empty.householderVector(beta); }, "This vector is empty.",
                         "void Vector<T>::houseHolderVector(...)");
  EXPECT_EQ(beta, T(5));
}

TEST(VectorHouseholder, TextbookCases) {
  // The norm is 5 and sigma = 16, so v0 = -16 / (3 + 5) = -2. Then v[1] = 4 / -2 = -2 and beta = 2
  // * 4 / (16 + 4) = 0.4.
  Vector<double> v = vectorOf<double>({3, 4});
  double beta;
  v.householderVector(beta);
  EXPECT_EQ(v, vectorOf<double>({1, -2}));
  EXPECT_EQ(beta, 0.4);
  // A negative pivot gives v0 = -3 - 5 = -8, so v[1] = 4 / -8 = -0.5 and beta = 2 * 64 / (16 + 64)
  // = 1.6.
  v = vectorOf<double>({-3, 4});
  v.householderVector(beta);
  EXPECT_EQ(v, vectorOf<double>({1, -0.5}));
  EXPECT_EQ(beta, 1.6);
}

TEST(VectorHouseholder, UnderflowingSquaresGiveTheAxis) {
  // The square of 1e-30 is 1e-60, below the smallest positive float, so the tail counts as zero.
  Vector<float> v = vectorOf<float>({1, 1.0e-30});
  float beta;
  v.householderVector(beta);
  EXPECT_EQ(v, vectorOf<float>({1, 0}));
  EXPECT_EQ(beta, 0.0f);
  // sigma is positive, but -sigma / (x0 + mu) underflows to 0.
  Vector<double> tiny = vectorOf<double>({1e300, 1e-160});
  double betaTiny;
  // Dividing the tail by a v0 of 0 would give an infinity, so this case must end at the axis too.
  tiny.householderVector(betaTiny);
  EXPECT_EQ(tiny, vectorOf<double>({1, 0}));
  EXPECT_EQ(betaTiny, 0.0);
}

TEST(VectorHouseholder, SecondFormCopiesIntoTheTarget) {
  const Vector<double> x = vectorOf<double>({3, 4});
  // The target has to shrink from 7 elements to 2, while the const source stays as it was.
  Vector<double> v(7);
  double beta;
  x.householderVector(v, beta);
  EXPECT_EQ(x, vectorOf<double>({3, 4}));
  EXPECT_EQ(v, vectorOf<double>({1, -2}));
  Vector<double> self = x;
  // Source and target may be the same vector.
  self.householderVector(self, beta);
  EXPECT_EQ(self, vectorOf<double>({1, -2}));
  double memory[2];
  Vector<double> view(2, memory);
  // A view of the right size can serve as target, and the result then goes straight into its
  // memory. The view of size 1 below would need a resize and is refused.
  x.householderVector(view, beta);
  EXPECT_EQ(memory[1], -2.0);
  Vector<double> small(1, memory);
  expectError<UsageError>([&] { x.householderVector(small, beta); },
                          "This is a shallow vector, cannot be resized without data",
                          "void Vector<T>::setSize(const int,T*)");
}

TEST(VectorHouseholder, BoolAndCharRunInIntegers) {
  Vector<bool> b = vectorOf<bool>({0, 1});
  bool betaBool;
  // In integers v0 = -1 and 1 / -1 = -1, which is stored as true, and beta = 2 * 1 / (1 + 1) = 1.
  b.householderVector(betaBool);
  EXPECT_EQ(b, vectorOf<bool>({1, 1}));
  EXPECT_TRUE(betaBool);
  b = vectorOf<bool>({1, 0});
  b.householderVector(betaBool);
  EXPECT_EQ(b, vectorOf<bool>({1, 0}));
  EXPECT_FALSE(betaBool);

  // mu = 5, v0 = -2, beta = 8 / 20 truncated.
  Vector<char> c = vectorOf<char>({3, 4});
  char betaChar;
  c.householderVector(betaChar);
  EXPECT_EQ(c, vectorOf<char>({1, -2}));
  EXPECT_EQ(betaChar, 0);
  // v0 = -3 - 5 = -8, 4 / -8 truncates to 0, beta = 128 / 80 truncated.
  c = vectorOf<char>({-3, 4});
  c.householderVector(betaChar);
  EXPECT_EQ(c, vectorOf<char>({1, 0}));
  EXPECT_EQ(betaChar, 1);
  // With a zero tail nothing is divided, so beta is exactly 2 even in integers.
  c = vectorOf<char>({-5, 0});
  c.householderVector(betaChar);
  EXPECT_EQ(c, vectorOf<char>({1, 0}));
  EXPECT_EQ(betaChar, 2);
}

// An integer pivot of 0 would divide by zero: those vectors take the axis instead.
TEST(VectorHouseholder, ZeroIntegerPivotGivesTheAxis) {
  // Here v0 = -1 / (1 + 1) truncates to 0. Presetting beta to true shows that the axis case also
  // writes it.
  Vector<bool> b = vectorOf<bool>({1, 1, 0});
  bool betaBool = true;
  b.householderVector(betaBool);
  EXPECT_EQ(b, vectorOf<bool>({1, 0, 0}));
  EXPECT_FALSE(betaBool);
  Vector<char> c = vectorOf<char>({3, 1});  // -1 / 6 truncates to 0
  char betaChar = 9;
  c.householderVector(betaChar);
  EXPECT_EQ(c, vectorOf<char>({1, 0}));
  EXPECT_EQ(betaChar, 0);
}

}  // namespace
