#include "imaging/gradientoperator.h"

#include <cmath>
#include <type_traits>

#include "imaging/vectorclones.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// out[j] = sqrt(x[j]^2 + y[j]^2); out may be x or y. The square roots of float and double run
// on SSE vectors: the compiler keeps them scalar for errno, which a sum of squares never sets.
template <class T>
VELLORA_VECTOR_CLONES void magnitudes(const T* x, const T* y, T* out, int n) {
  int j = 0;
#ifdef __SSE2__
  if constexpr (std::is_same_v<T, float>) {
    for (; j + 4 <= n; j += 4) {
      const __m128 a = _mm_loadu_ps(x + j), b = _mm_loadu_ps(y + j);
      _mm_storeu_ps(out + j, _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(a, a), _mm_mul_ps(b, b))));
    }
  } else if constexpr (std::is_same_v<T, double>) {
    for (; j + 2 <= n; j += 2) {
      const __m128d a = _mm_loadu_pd(x + j), b = _mm_loadu_pd(y + j);
      _mm_storeu_pd(out + j, _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(a, a), _mm_mul_pd(b, b))));
    }
  }
#endif
  for (; j < n; ++j) out[j] = std::sqrt(x[j] * x[j] + y[j] * y[j]);
}

}  // namespace

template <class T>
GradientOperator<T>::~GradientOperator() = default;

template <class T>
PixelMatrix<T> GradientOperator<T>::derivatives(PixelMatrix<T>& m) {
  PixelMatrix<T> gx(m);
  hGradient(gx);
  vGradient(m);
  return gx;
}

template <class T>
void GradientOperator<T>::apply(PixelMatrix<T>& m) {
  const PixelMatrix<T> gx = derivatives(m);
  norm(m, gx, m);
}

template <class T>
void GradientOperator<T>::angle(PixelMatrix<T>& m) {
  const PixelMatrix<T> gx = derivatives(m);
  angle(m, gx, m);
}

template <class T>
template <class F>
void GradientOperator<T>::combine(PixelMatrix<T>& out, const PixelMatrix<T>& gx, const PixelMatrix<T>& gy,
                                  F f) {
  const int rows = gx.getSize1(), columns = gx.getSize2();
  out.setSize(rows, columns, false);
  for (int i = 0; i < rows; ++i) {
    const T* x = gx[i].data();
    const T* y = gy[i].data();
    T* o = out[i].data();
    for (int j = 0; j < columns; ++j) o[j] = f(x[j], y[j]);
  }
}

template <class T>
void GradientOperator<T>::norm(PixelMatrix<T>& out, const PixelMatrix<T>& gx, const PixelMatrix<T>& gy) {
  out.setSize(gx.getSize1(), gx.getSize2(), false);
  for (int i = 0; i < gx.getSize1(); ++i)
    magnitudes(gx[i].data(), gy[i].data(), out[i].data(), gx.getSize2());
}

template <class T>
void GradientOperator<T>::angle(PixelMatrix<T>& out, const PixelMatrix<T>& gx, const PixelMatrix<T>& gy) {
  combine(out, gx, gy, [](T x, T y) { return std::atan2(y, x); });
}

template <class T>
void GradientOperator<T>::norm(VoxelMatrix<T>& g1, const VoxelMatrix<T>& g2, const VoxelMatrix<T>& g3) {
  for (int k = 0; k < g1.getSize3(); ++k)
    for (int i = 0; i < g1.getSize1(); ++i) {
      T* a = g1[k][i].data();
      const T* b = g2[k][i].data();
      const T* c = g3[k][i].data();
      for (int j = 0; j < g1.getSize2(); ++j) a[j] = std::sqrt((a[j] * a[j] + b[j] * b[j]) + c[j] * c[j]);
    }
}

template <class T>
void GradientOperator<T>::apply(VoxelMatrix<T>& v) {
  VoxelMatrix<T> g2(v), g3(v);
  gradient1(v);
  gradient2(g2);
  gradient3(g3);
  norm(v, g2, g3);
}

template class GradientOperator<float>;
template class GradientOperator<double>;
template class GradientOperator<long double>;
