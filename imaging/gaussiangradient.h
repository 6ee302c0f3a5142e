// The gradient operator of the system: each derivative differentiates along its axis with a
// derivative-of-Gaussian kernel and smooths along the others with the Gaussian of the same
// sigma, both of 2h + 1 elements, h = ceil(2 sigma). The smoothing kernel sums to 1 and the
// positive half of the derivative kernel too. RangeError for a sigma that is not positive or
// that gives no usable kernel (too large, or so small that the kernel tails vanish). For float,
// double and long double.
#pragma once

#include "imaging/separablegradientoperator.h"

template <class T>
class GaussianGradient : public SeparableGradientOperator<T> {
 public:
  explicit GaussianGradient(T sigma);
  ~GaussianGradient() override;

  // Stores sigma and recomputes the kernels of the three filters; a refused sigma changes
  // nothing.
  void setSigma(T sigma);
  const T& getSigma() const { return sigma; }

 private:
  T sigma;
};
