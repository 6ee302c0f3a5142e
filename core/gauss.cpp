/*
 * Evaluates the normal density directly, derives the distribution function from it with a
 * polynomial in t, and inverts that function by walking along it.
 */
#include "core/gauss.h"

#include <cmath>

#include "core/throwerror.h"
#include "core/valueerror.h"

namespace {

constexpr double sqrtTwoPi = 2.5066282746310002;
constexpr double pi = 3.141592653589793;
constexpr double step = 0.001;

}  // namespace

double Gauss::pdf(double x) const { return std::exp(x * (-0.5 * x)) / sqrtTwoPi; }

double Gauss::cdf(double x) const {
  // The polynomial serves x >= 0; a negative x uses the symmetry cdf(-1) = 1 - cdf(1), one call
  // deep.
  if (x < 0) return 1.0 - cdf(-x);
  const double t = 1.0 / (0.2316419 * x + 1.0);
  const double p =
      ((((1.330274429 * t - 1.821255978) * t + 1.781477937) * t - 0.356563782) * t + 0.31938153) *
      t;
  return 1.0 - pdf(x) * p;
}

double Gauss::pdf(double x, double m, double s) const {
  const double d = x - m;
  // This is 2 s^2, shared by the exponent and by the normaliser sqrt(2 pi s^2).
  const double c = s * (s + s);
  const double e = std::exp((-d) * d / c);
  return e / std::sqrt(c * pi);
}

double Gauss::cdf(double x, double m, double s) const { return cdf((x - m) / s); }

double Gauss::invcdf(double p) const {
  if (p < 0.0 || p > 1.0)
    throwError<ValueError>("double Gauss::invcdf(double) const",
                           "The probability must lie in [0, 1]");
  double z = 0.0;
  // At p = 1 the walk ends where cdf rounds to exactly 1.
  if (p > 0.5) {
    while (p > cdf(z)) z += step;
  } else if (p < 0.5) {
    while (cdf(z) > p) z -= step;
  }
  return z;
}
