// The normal distribution in double precision: density, distribution function (a polynomial
// approximation with an absolute error below 7.5e-8), their scaled forms and the inverse
// distribution function by a stepping search in units of 0.001. Without data; pure.
#pragma once

class Gauss {
 public:
  double pdf(double x) const;
  double cdf(double x) const;
  // With mean m and standard deviation s (not 0); only s squared enters.
  double pdf(double x, double m, double s) const;
  double cdf(double x, double m, double s) const;
  // The first point of the walk from 0 at which cdf reaches p; ValueError outside [0, 1].
  double invcdf(double p) const;
};
