/*
 * Compares the normal density, distribution and inverse with independent references built from the
 * standard library. The density is held to rounding error, the distribution to the error of an
 * approximation, and the inverse to the width of its search step. Since the inverse is found by
 * stepping through that same distribution, its tests check it against gauss.cdf as well as against
 * the exact quantile.
 */
#include "core/gauss.h"

#include <cmath>
#include <limits>

#include "core/valueerror.h"
#include "tests/common/testing.h"

namespace {

const double sqrtTwo = std::sqrt(2.0);
const double pi = std::acos(-1.0);

// The complementary function keeps its precision in the lower tail, where 1 + erf would cancel to
// zero.
double exactCdf(double x) { return 0.5 * std::erfc(-x / sqrtTwo); }

// The standard normal quantile by bisection on the exact distribution function.
double exactQuantile(double p) {
  // Keeps the quantile between low and high and halves the interval of width 80 until neighbouring
  // doubles are reached, well within 200 rounds.
  double low = -40, high = 40;
  for (int i = 0; i < 200; ++i) {
    const double middle = 0.5 * (low + high);
    (exactCdf(middle) < p ? low : high) = middle;
  }
  return 0.5 * (low + high);
}

}  // namespace

TEST(Gauss, DensityIsTheNormalDensity) {
  const Gauss gauss;
  for (double x = -10; x <= 10; x += 0.125) {
    const double exact = std::exp(-x * x / 2) / std::sqrt(2 * pi);
    EXPECT_NEAR(gauss.pdf(x), exact, 1e-15 * exact) << x;
  }
}

TEST(Gauss, DistributionIsWithinTheApproximationError) {
  const Gauss gauss;
  for (double x = -9; x <= 9; x += 1.0 / 64) EXPECT_NEAR(gauss.cdf(x), exactCdf(x), 7.5e-8) << x;
}

TEST(Gauss, DistributionIsSymmetricAndNotExactlyHalfAtZero) {
  const Gauss gauss;
  const double excess = gauss.cdf(0) - 0.5;
  EXPECT_GT(excess, 1e-10);
  EXPECT_LT(excess, 1e-9);
  // Exact equality holds because a negative argument is answered as one minus the value at its
  // mirror image.
  for (double x = 0.01; x < 10; x *= 1.7) EXPECT_EQ(gauss.cdf(-x), 1 - gauss.cdf(x)) << x;
  // The true tail at 8.3 is about 5e-17, less than half the gap between 1 and the next double
  // below it, so the difference rounds to 1.
  EXPECT_EQ(gauss.cdf(8.3), 1.0);
  EXPECT_EQ(gauss.cdf(-8.3), 0.0);
  EXPECT_EQ(gauss.cdf(std::numeric_limits<double>::infinity()), 1.0);
}

TEST(Gauss, ScaledFormsStandardise) {
  const Gauss gauss;
  for (const double m : {0.0, -2.5, 10.0})
    for (const double s : {1.0, 0.3, 4.0, -2.0})
      for (double x = -12; x <= 12; x += 0.75) {
        // The deviation may be negative. With m = 0, s = -2 and x = 3, z is -1.5: the density
        // divides by the absolute value and stays positive, while the distribution uses the signed
        // z.
        const double z = (x - m) / s;
        const double density = gauss.pdf(z) / std::fabs(s);
        // The small constant keeps the tolerance above zero where the density underflows, as at x
        // = -12, m = 10, s = 0.3.
        EXPECT_NEAR(gauss.pdf(x, m, s), density, 1e-11 * density + 1e-300)
            << x << " " << m << " " << s;
        EXPECT_EQ(gauss.cdf(x, m, s), gauss.cdf(z));
      }
  EXPECT_EQ(gauss.pdf(1.0, 0.0, 2.0), gauss.pdf(1.0, 0.0, -2.0));
}

TEST(Gauss, InverseFindsTheFirstStepReachingTheProbability) {
  const Gauss gauss;
  EXPECT_EQ(gauss.invcdf(0.5), 0.0);
  EXPECT_EQ(gauss.invcdf(std::numeric_limits<double>::quiet_NaN()), 0.0);
  for (double p = 0.005; p < 1; p += 0.0175) {
    const double z = gauss.invcdf(p);
    EXPECT_NEAR(z, exactQuantile(p), 0.001 + 1e-6) << p;
    // The search goes outward from 0 in steps of 0.001. Above one half it stops at the first step
    // whose probability reaches p; below, the mirrored condition holds. One step nearer to zero
    // must miss p.
    if (p > 0.5) {
      EXPECT_GE(gauss.cdf(z), p);
      EXPECT_LT(gauss.cdf(z - 0.001), p);
    } else {
      EXPECT_LE(gauss.cdf(z), p);
      EXPECT_GT(gauss.cdf(z + 0.001), p);
    }
  }
}

TEST(Gauss, InverseOfKnownQuantilesAndTheEnds) {
  const Gauss gauss;
  const double upper = gauss.invcdf(39.0 / 40);
  EXPECT_NEAR(upper, 1.959963984540054, 0.001);
  EXPECT_NEAR(gauss.invcdf(1.0 / 40), -upper, 1e-12);
  EXPECT_NEAR(gauss.invcdf(0.8413447460685429), 1.0, 0.001 + 1e-6);
  // The search for 1 ends because the computed distribution rounds to exactly 1 near 8.3, not at
  // infinity.
  const double top = gauss.invcdf(1.0);
  EXPECT_GT(top, 8.2);
  EXPECT_LT(top, 8.4);
  EXPECT_EQ(gauss.cdf(top), 1.0);
  EXPECT_LT(gauss.cdf(top - 0.001), 1.0);
  EXPECT_NEAR(gauss.invcdf(0.0), -top, 1e-9);
}

TEST(Gauss, InverseRefusesProbabilitiesOutsideTheUnitInterval) {
  const Gauss gauss;
  const double inf = std::numeric_limits<double>::infinity();
  // Values just outside the interval are refused as firmly as infinities; NaN is not among them,
  // as it yields 0.
  for (const double p : {-1e-12, -1.0, 1.0 + 1e-12, 2.0, inf, -inf})
    expectError<ValueError>([&] { gauss.invcdf(p); }, "The probability must lie in [0, 1]",
                            "double Gauss::invcdf(double) const");
}
