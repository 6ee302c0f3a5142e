/*
 * Pins the numeric helpers of Maths to known results: rounding, powers of two, factorials, angle
 * conversion, Poisson probabilities, machine epsilon and squares. The rounding tests are typed and
 * run once for each type in RealTypes, while the others name their types themselves. Expected
 * values are literals or come from the standard library, as with lgamma, nextafter and ldexp, so
 * they do not depend on Maths. Arguments whose result would not fit in an int go through
 * expectError, which receives the exception type, the message and the signature of the throwing
 * function.
 */
#include "core/maths.h"

#include <climits>
#include <cmath>
#include <limits>

#include "core/rangeerror.h"
#include "tests/common/testing.h"

template <class T>
class MathsRounding : public ::testing::Test {};
TYPED_TEST_SUITE(MathsRounding, RealTypes);

TYPED_TEST(MathsRounding, RoundsHalvesTowardsPlusInfinity) {
  using T = TypeParam;
  // Ties go up rather than away from zero, so 2.5 gives 3 but -2.5 gives -2, while -2.6 is past
  // the tie and gives -3. 2147483520 is the largest float below 2^31.
  const struct {
    T x;
    int rounded;
  } cases[] = {{T(2.5), 3},
               {T(-2.5), -2},
               {T(-2.6), -3},
               {T(-0.5), 0},
               {T(-0.51), -1},
               {T(0.5), 1},
               {T(1.5), 2},
               {T(-1.5), -1},
               {T(2.4), 2},
               {T(0), 0},
               {T(-0.0), 0},
               {T(7), 7},
               {T(-7), -7},
               {T(1e6), 1000000},
               {T(-1234.5), -1234},
               {T(2147483520), 2147483520},
               {T(-2147483648.0), INT_MIN}};
  for (const auto& c : cases) EXPECT_EQ(Maths::fround<T>(c.x), c.rounded) << c.x;
}

TYPED_TEST(MathsRounding, ValuesJustBelowAHalfGoDown) {
  using T = TypeParam;
  // In T, x + 0.5 rounds to the next whole number for these; the rounding must not.
  const T belowHalf = std::nextafter(T(0.5), T(0));
  // In float this is 0.5 - 2^-25. Adding 0.5 gives 1 - 2^-25, halfway between two floats, which
  // rounds to 1, so taking the floor of that sum would return 1 instead of 0.
  EXPECT_EQ(Maths::fround<T>(belowHalf), 0);
  EXPECT_EQ(Maths::fround<T>(-std::nextafter(T(0.5), T(1))), -1);
  EXPECT_EQ(Maths::fround<T>(std::nextafter(T(1.5), T(0))), 1);
  EXPECT_EQ(Maths::fround<T>(std::nextafter(T(-1.5), T(-2))), -2);
}

TYPED_TEST(MathsRounding, RoundsToMultiplesOfAStep) {
  using T = TypeParam;
  // The expected values follow from rounding x / step with ties going up and multiplying back: -7
  // / 2 is -3.5, which goes to -3 and gives -6; 5 / -2 is -2.5, which goes to -2 and gives 4.
  const struct {
    T x, step, rounded;
  } cases[] = {{T(7), T(2), T(8)},           {T(-7), T(2), T(-6)},     {T(0.26), T(0.5), T(0.5)},
               {T(0.74), T(0.5), T(0.5)},    {T(-0.25), T(0.5), T(0)}, {T(5), T(-2), T(4)},
               {T(12.3), T(0.25), T(12.25)}, {T(0), T(3), T(0)}};
  for (const auto& c : cases)
    EXPECT_EQ(Maths::fround<T>(c.x, c.step), c.rounded) << c.x << " step " << c.step;
}

TEST(MathsPowersOfTwo, RecognisesPowersOfTwo) {
  // 1 << 30 is the largest power of two in a 32-bit int, so the shift stops there.
  for (int shift = 0; shift < 31; ++shift) {
    const int power = 1 << shift;
    EXPECT_TRUE(Maths::isPowerOfTwo(power)) << power;
    // The two guards skip neighbours that are powers of two themselves: 2 - 1 is 1, and 1 + 1 is
    // 2.
    if (power > 2) {
      EXPECT_FALSE(Maths::isPowerOfTwo(power - 1)) << power - 1;
    }
    if (power > 1) {
      EXPECT_FALSE(Maths::isPowerOfTwo(power + 1)) << power + 1;
    }
  }
  // INT_MIN has a single bit set, so a test on the bits alone would accept it; the sign has to
  // count too.
  for (const int n : {0, -1, -8, INT_MIN, INT_MAX, 6}) EXPECT_FALSE(Maths::isPowerOfTwo(n)) << n;
}

TEST(MathsPowersOfTwo, NextPowerOfTwoIsTheSmallestNotBelow) {
  const std::pair<int, int> cases[] = {{INT_MIN, 1},
                                       {-5, 1},
                                       {0, 1},
                                       {1, 1},
                                       {2, 2},
                                       {3, 4},
                                       {5, 8},
                                       {8, 8},
                                       {9, 16},
                                       {1000, 1024},
                                       {(1 << 29) + 1, 1 << 30},
                                       {1 << 30, 1 << 30}};
  for (const auto& [n, next] : cases) EXPECT_EQ(Maths::nextPowerOfTwo(n), next) << n;
}

TEST(MathsPowersOfTwo, NextPowerOfTwoAboveTheIntRangeThrows) {
  // The smallest refused argument is 2^30 + 1, whose next power would be 2^31, one more than
  // INT_MAX.
  for (const int n : {(1 << 30) + 1, INT_MAX})
    expectError<RangeError>([n] { Maths::nextPowerOfTwo(n); },
                            "The next power of two exceeds the int range",
                            "int Maths::nextPowerOfTwo(int)");
}

TEST(MathsFactorials, LogFactorialAgreesWithLogGamma) {
  for (const int n : {1, 0, -3, INT_MIN}) EXPECT_EQ(Maths::logFactorial(n), 0.0f) << n;
  for (int n = 2; n <= 40; ++n) {
    const double exact = std::lgamma(n + 1.0);
    // lgamma(n + 1) is ln n!. The allowance scales with the result and with n, leaving room for
    // float rounding errors that add up over the factors.
    EXPECT_NEAR(Maths::logFactorial(n), exact, 4e-7 * n * exact) << n;
  }
}

TEST(MathsFactorials, FactorialIsExactOverTheIntRange) {
  // n! by products in 64-bit integers; 12! is the last one in int.
  long long exact = 1;
  for (int n = 0; n <= 12; ++n) {
    if (n > 1) exact *= n;
    EXPECT_EQ(Maths::factorial(n), exact) << n;
  }
  EXPECT_EQ(Maths::factorial(10), 3628800);
  EXPECT_EQ(Maths::factorial(12), 479001600);
  for (const int n : {-1, -20, INT_MIN}) EXPECT_EQ(Maths::factorial(n), 1) << n;
  // 13! is 6227020800, beyond INT_MAX. Too large an argument throws, whereas a negative one gives
  // 1.
  for (const int n : {13, 100, INT_MAX})
    expectError<RangeError>([n] { Maths::factorial(n); }, "The factorial exceeds the int range",
                            "int Maths::factorial(int)");
}

TEST(MathsAngles, ConvertsDegreesAndRadians) {
  const double pi = std::acos(-1.0);
  // Exact equality demands the double result rounded once to float; arithmetic with a pi already
  // rounded to float could miss the last bit.
  EXPECT_EQ(Maths::toRadians(180.0f), static_cast<float>(pi));
  EXPECT_EQ(Maths::toRadians(90.0f), static_cast<float>(pi / 2));
  EXPECT_EQ(Maths::toRadians(-45.0f), static_cast<float>(-pi / 4));
  EXPECT_EQ(Maths::toRadians(0.0f), 0.0f);
  EXPECT_EQ(Maths::toDegrees(static_cast<float>(pi)),
            static_cast<float>(static_cast<float>(pi) * 180.0 / pi));
  EXPECT_NEAR(Maths::toDegrees(1.0f), 57.29577951308232, 1e-5);
  for (float degrees = -720.0f; degrees <= 720.0f; degrees += 7.5f)
    EXPECT_NEAR(Maths::toDegrees(Maths::toRadians(degrees)), degrees, 1e-4) << degrees;
}

TEST(MathsPoisson, AgreesWithTheClosedForm) {
  for (const float mean : {0.5f, 1.0f, 3.0f, 10.0f}) {
    double total = 0;
    for (unsigned int k = 0; k <= 40; ++k) {
      const double exact = std::exp(k * std::log(double(mean)) - mean - std::lgamma(k + 1.0));
      const float p = Maths::pdfPoisson(mean, k);
      // At mean 0.5 and k 40 the exact value is about 7e-61, which a float can only hold as 0; the
      // added 1e-30 accepts that.
      EXPECT_NEAR(p, exact, 2e-5 * exact + 1e-30) << "mean " << mean << " k " << k;
      total += p;
    }
    EXPECT_NEAR(total, 1.0, 1e-5) << mean;
  }
  EXPECT_EQ(Maths::pdfPoisson(2.0f, 0), std::exp(-2.0f));
}

TEST(MathsScalars, EpsilonIsTheGapAboveOne) {
  EXPECT_EQ(Maths::epsilon<int>(), 0);
  EXPECT_EQ(Maths::epsilon<float>(), std::nextafter(1.0f, 2.0f) - 1.0f);
  EXPECT_EQ(Maths::epsilon<float>(), 1.1920928955078125e-07f);
  EXPECT_EQ(Maths::epsilon<double>(), std::nextafter(1.0, 2.0) - 1.0);
  EXPECT_EQ(Maths::epsilon<double>(), std::ldexp(1.0, -52));
  EXPECT_EQ(Maths::epsilon<long double>(), std::nextafter(1.0L, 2.0L) - 1.0L);
  EXPECT_EQ(Maths::epsilon<long double>(), std::ldexp(1.0L, -63));
}

TEST(MathsScalars, SquaresInTheArgumentType) {
  EXPECT_EQ(Maths::sqr(-7), 49);
  // 46340 is the largest int whose square fits, since 46341 squared is 2147488281.
  EXPECT_EQ(Maths::sqr(46340), 2147395600);
  EXPECT_EQ(Maths::sqr(1.5f), 2.25f);
  EXPECT_EQ(Maths::sqr(0.1f), 0.1f * 0.1f);
  EXPECT_EQ(Maths::sqr(-3.25), 10.5625);
  EXPECT_EQ(Maths::sqr(1.0L + std::ldexp(1.0L, -32)),
            1.0L + std::ldexp(1.0L, -31) + std::ldexp(1.0L, -64));
}
