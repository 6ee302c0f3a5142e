#include "imaging/gradientoperator.h"

#include <cmath>
#include <type_traits>
#include <vector>

#include "core/sizeerror.h"
#include "core/throwerror.h"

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

// A neighbour's offset from the pixel: rows down, columns across.
struct Offset {
  int di, dj;
};

// The input magnitude at the offset from column j, rows[1] being the pixel's row.
template <class T>
T at(const T* const* rows, int j, Offset o) {
  return rows[1 + o.di][j + o.dj];
}

// The bilinear rule: the points one step of (a, b) / M ahead and behind, interpolated from the
// unit cells that hold them; ahead equal or larger, or behind larger, suppresses. M is the
// pixel's magnitude; a pixel of magnitude 0 stays.
template <class T>
bool fineSuppressed(const T* const* rows, int j, T a, T b) {
  const T m = rows[1][j];
  if (m == T(0)) return false;
  const T u = a / m, v = b / m, w = std::abs(u), c = std::abs(v);
  const int s = u >= T(0) ? 1 : -1, t = v >= T(0) ? 1 : -1;
  const auto value = [&](int side) {
    return (1 - w) * (1 - c) * m + w * (1 - c) * at(rows, j, {0, side * s}) + (1 - w) * c * at(rows, j, {side * t, 0}) +
           w * c * at(rows, j, {side * t, side * s});
  };
  return value(1) >= m || value(-1) > m;
}

template <class T>
bool sameSizes(const PixelMatrix<T>& a, const PixelMatrix<T>& b) {
  return a.getSize1() == b.getSize1() && a.getSize2() == b.getSize2();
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

template <class T>
template <class Test>
void GradientOperator<T>::suppress(PixelMatrix<T>& m, const PixelMatrix<T>& gx, const PixelMatrix<T>& gy,
                                   const char* where, Test suppressed) {
  if (!sameSizes(m, gx) || !sameSizes(m, gy))
    throwError<SizeError>(where, "The derivatives and the magnitude have different sizes");
  const int rows = m.getSize1(), columns = m.getSize2();
  if (rows < 3 || columns < 3) return;
  // The input rows above and at the pixel are kept aside; the row below is not written yet.
  std::vector<T> above(m[0].data(), m[0].data() + columns), here(static_cast<std::size_t>(columns));
  for (int i = 1; i < rows - 1; ++i) {
    std::copy_n(m[i].data(), columns, here.data());
    const T* const around[3] = {above.data(), here.data(), m[i + 1].data()};
    T* const out = m[i].data();
    const T* const a = gx[i].data();
    const T* const b = gy[i].data();
    for (int j = 1; j < columns - 1; ++j)
      if (suppressed(around, j, a[j], b[j])) out[j] = T(0);
    above.swap(here);
  }
}

template <class T>
void GradientOperator<T>::nonmaxSuppression(PixelMatrix<T>& m, const PixelMatrix<T>& gx, const PixelMatrix<T>& gy) {
  suppress(m, gx, gy,
           "static void GradientOperator<T>::nonmaxSuppression(PixelMatrix<T>&,const PixelMatrix<T>&,const "
           "PixelMatrix<T>&)",
           [](const T* const* rows, int j, T a, T b) {
             // The axial and diagonal neighbours ahead, by the signs of a and b and the larger of
             // |a| and |b|, and the fraction of the way from one to the other; behind is opposite.
             // a = b = 0 gives 0 / 0, which suppresses nothing.
             T f;
             Offset axial, diagonal;
             if (a > 0) {
               if (b > 0) {
                 if (a > b) f = b / a, axial = {0, 1}, diagonal = {1, 1};
                 else f = a / b, axial = {1, 0}, diagonal = {1, 1};
               } else {
                 if (a > -b) f = -b / a, axial = {0, 1}, diagonal = {-1, 1};
                 else f = -a / b, axial = {-1, 0}, diagonal = {-1, 1};
               }
             } else {
               if (b > 0) {
                 if (b > -a) f = -a / b, axial = {1, 0}, diagonal = {1, -1};
                 else f = -b / a, axial = {0, -1}, diagonal = {1, -1};
               } else {
                 if (a < b) f = b / a, axial = {0, -1}, diagonal = {-1, -1};
                 else f = a / b, axial = {-1, 0}, diagonal = {-1, -1};
               }
             }
             const Offset backAxial{-axial.di, -axial.dj}, backDiagonal{-diagonal.di, -diagonal.dj};
             const T ahead = at(rows, j, axial) + (at(rows, j, diagonal) - at(rows, j, axial)) * f;
             const T behind = at(rows, j, backAxial) + (at(rows, j, backDiagonal) - at(rows, j, backAxial)) * f;
             const T m = rows[1][j];
             return ahead > m || behind > m;
           });
}

template <class T>
void GradientOperator<T>::nonmaxSuppressionN4(PixelMatrix<T>& m, const PixelMatrix<T>& gx,
                                              const PixelMatrix<T>& gy) {
  suppress(m, gx, gy,
           "static void GradientOperator<T>::nonmaxSuppressionN4(PixelMatrix<T>&,const PixelMatrix<T>&,const "
           "PixelMatrix<T>&)",
           [](const T* const* rows, int j, T a, T b) {
             const T folded = a >= 0 ? b : -b;
             Offset ahead;
             if (std::abs(b) > std::abs(a)) ahead = folded > 0 ? Offset{1, 0} : Offset{-1, 0};
             else ahead = a > 0 ? Offset{0, 1} : Offset{0, -1};
             const T m = rows[1][j];
             return at(rows, j, {-ahead.di, -ahead.dj}) > m || at(rows, j, ahead) >= m;
           });
}

template <class T>
void GradientOperator<T>::nonmaxSuppressionN8(PixelMatrix<T>& m, const PixelMatrix<T>& gx,
                                              const PixelMatrix<T>& gy) {
  suppress(m, gx, gy,
           "static void GradientOperator<T>::nonmaxSuppressionN8(PixelMatrix<T>&,const PixelMatrix<T>&,const "
           "PixelMatrix<T>&)",
           [](const T* const* rows, int j, T a, T b) {
             const T across = std::abs(a), folded = a >= 0 ? b : -b;
             Offset d;
             if (folded > 0) {
               if (folded > 2 * across) d = {1, 0};
               else if (across > 2 * folded) d = {0, 1};
               else d = {1, 1};
             } else {
               if (-folded > 2 * across) d = {1, 0};
               else if (across > -2 * folded) d = {0, 1};
               else d = {-1, 1};
             }
             const T m = rows[1][j];
             return at(rows, j, d) > m || at(rows, j, {-d.di, -d.dj}) > m;
           });
}

template <class T>
void GradientOperator<T>::fineNonmaxSuppression(PixelMatrix<T>& m, const PixelMatrix<T>& gx,
                                                const PixelMatrix<T>& gy) {
  suppress(m, gx, gy,
           "static void GradientOperator<T>::fineNonmaxSuppression(PixelMatrix<T>&,const PixelMatrix<T>&,const "
           "PixelMatrix<T>&)",
           fineSuppressed<T>);
}

template <class T>
void GradientOperator<T>::fineNonmaxSuppression(PixelMatrix<T>& gx, const PixelMatrix<T>& gy) {
  if (!sameSizes(gx, gy))
    throwError<SizeError>("static void GradientOperator<T>::fineNonmaxSuppression(PixelMatrix<T>&,const PixelMatrix<T>&)",
                          "The two derivatives have different sizes");
  const int rows = gx.getSize1(), columns = gx.getSize2();
  // The magnitudes of the rows above, at and below the current one; gx of a row is read before
  // that row is written.
  std::vector<T> magnitude[3];
  for (std::vector<T>& line : magnitude) line.resize(std::size_t(std::max(columns, 0)));
  const auto compute = [&](int i, std::vector<T>& line) { magnitudes(gx[i].data(), gy[i].data(), line.data(), columns); };
  T* around[3] = {magnitude[0].data(), magnitude[1].data(), magnitude[2].data()};
  if (rows > 0) compute(0, magnitude[1]);
  if (rows > 1) compute(1, magnitude[2]);
  for (int i = 0; i < rows; ++i) {
    T* const out = gx[i].data();
    const T* const b = gy[i].data();
    const T* const here = around[1];
    const bool interior = i > 0 && i < rows - 1;
    for (int j = 0; j < columns; ++j) {
      const bool suppressed = interior && j > 0 && j < columns - 1 && fineSuppressed<T>(around, j, out[j], b[j]);
      out[j] = suppressed ? T(0) : here[j];
    }
    std::rotate(around, around + 1, around + 3);
    if (i + 2 < rows) magnitudes(gx[i + 2].data(), gy[i + 2].data(), around[2], columns);
  }
}

template <class T>
void GradientOperator<T>::hysteresisThresholding(PixelMatrix<T>& m, T low, T high) {
  const int rows = m.getSize1(), columns = m.getSize2();
  if (rows < 3) return;
  struct Position {
    int i, j;
  };
  std::vector<Position> strong, weak;
  for (int i = 1; i < rows - 1; ++i) {
    T* const x = m[i].data();
    for (int j = 1; j < columns - 1; ++j) {
      if (x[j] < low) {
        x[j] = T(0);
      } else if (x[j] >= high) {
        x[j] = T(1);
        strong.push_back({i, j});
      } else {
        x[j] = T(-1);
        weak.push_back({i, j});
      }
    }
  }
  // Weak pixels join through the interior only: the border keeps its own values.
  while (!strong.empty()) {
    const Position p = strong.back();
    strong.pop_back();
    for (int i = std::max(p.i - 1, 1); i <= std::min(p.i + 1, rows - 2); ++i)
      for (int j = std::max(p.j - 1, 1); j <= std::min(p.j + 1, columns - 2); ++j)
        if (m(i, j) < T(0)) {
          m(i, j) = T(1);
          strong.push_back({i, j});
        }
  }
  for (const Position& p : weak)
    if (m(p.i, p.j) < T(0)) m(p.i, p.j) = T(0);
}

template class GradientOperator<float>;
template class GradientOperator<double>;
template class GradientOperator<long double>;
