#include "imaging/gaussiangradient.h"

#include <climits>
#include <cmath>
#include <type_traits>

#include "core/rangeerror.h"
#include "core/throwerror.h"

template <class T>
GaussianGradient<T>::GaussianGradient(T s) : sigma(s) {
  setSigma(s);
}

template <class T>
GaussianGradient<T>::~GaussianGradient() = default;

// h = ceil(2 sigma) in double (long double for long double); from the centre outward,
// e = exp(k^2 c) with c = -1 / (2 sigma^2) gives g = e / (1 + 2 sum e) and d = -+ k e / sum k e.
template <class T>
void GaussianGradient<T>::setSigma(T s) {
  const char* where = "void GaussianGradient<T>::setSigma(const T)";
  using Wide = std::conditional_t<std::is_same_v<T, long double>, long double, double>;
  const Wide twice = Wide(2) * Wide(s);
  if (!(s > T(0)) || !(twice <= Wide(INT_MAX / 2 - 1)))
    throwError<RangeError>(where, "Sigma must be positive and give a kernel of fewer than 2^31 elements");
  const int h = int(std::ceil(twice));
  Vector<T> g(2 * h + 1), d(2 * h + 1);
  g[h] = T(1);
  d[h] = T(0);
  const T c = T(-0.5) / (s * s);
  T sg = T(1), sd = T(0);
  for (int k = 1; k <= h; ++k) {
    const T e = std::exp(T((long long)k * k) * c);
    g[h - k] = g[h + k] = e;
    d[h - k] = T(k) * e;
    d[h + k] = -(T(k) * e);
    sg += T(2) * e;
    sd += T(k) * e;
  }
  if (!(sd > T(0)) || !std::isfinite(sg))
    throwError<RangeError>(where, "Sigma is too small for the element type");
  g /= sg;
  d /= sd;
  sigma = s;
  this->setKernels(d, g);
}

template class GaussianGradient<float>;
template class GaussianGradient<double>;
template class GaussianGradient<long double>;
