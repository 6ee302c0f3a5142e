#include "imaging/gradientoperator.h"

#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "core/sizeerror.h"
#include "core/throwerror.h"

#include "core/vectorclones.h"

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

// The input magnitudes of the 3 x 3 block around a pixel by compass point, north the row above
// and east the next column, and the pixel's own (c).
template <class T>
struct Block {
  T nw, n, ne, w, c, e, sw, s, se;
};

// Element j of out, for 0 < j < columns - 1, becomes 0 where suppressed(block, gx, gy) holds and
// the input magnitude here[j] otherwise; up, here and down are the input rows above, at and
// below. The rules make every comparison first, then choose their neighbours by one select per
// statement and combine their tests without short circuits, so that the columns run in vectors.
template <class T, class Test>
VELLORA_VECTOR_CLONES void suppressRow(const T* __restrict up, const T* __restrict here, const T* __restrict down,
                                       const T* __restrict a, const T* __restrict b, T* __restrict out, int columns,
                                       Test suppressed) {
  for (int j = 1; j < columns - 1; ++j) {
    const Block<T> k{up[j - 1], up[j], up[j + 1], here[j - 1], here[j], here[j + 1], down[j - 1], down[j], down[j + 1]};
    out[j] = suppressed(k, a[j], b[j]) ? T(0) : here[j];
  }
}

// The neighbours on the side that east and south name, across (same row), down (same column)
// and diagonal, and the ones opposite them.
template <class T>
struct Sides {
  T across, down, diagonal, backAcross, backDown, backDiagonal;
};

template <class T>
Sides<T> sidesOf(const Block<T>& k, bool east, bool south) {
  const T lower = east ? k.se : k.sw, upper = east ? k.ne : k.nw;
  const T backLower = east ? k.sw : k.se, backUpper = east ? k.nw : k.ne;
  Sides<T> sides;
  sides.across = east ? k.e : k.w;
  sides.down = south ? k.s : k.n;
  sides.diagonal = south ? lower : upper;
  sides.backAcross = east ? k.w : k.e;
  sides.backDown = south ? k.n : k.s;
  sides.backDiagonal = south ? backUpper : backLower;
  return sides;
}

// The bilinear rule: the points one step of (a, b) / c ahead and behind, interpolated from the
// unit cells that hold them; ahead equal or larger, or behind larger, suppresses. A pixel of
// magnitude 0 stays.
struct FineRule {
  template <class T>
  bool operator()(const Block<T>& k, T a, T b) const {
    const T m = k.c, u = a / m, v = b / m, w = std::abs(u), h = std::abs(v);
    const Sides<T> n = sidesOf(k, u >= T(0), v >= T(0));
    const T ahead = (1 - w) * (1 - h) * m + w * (1 - h) * n.across + (1 - w) * h * n.down + w * h * n.diagonal;
    const T behind =
        (1 - w) * (1 - h) * m + w * (1 - h) * n.backAcross + (1 - w) * h * n.backDown + w * h * n.backDiagonal;
    return (m != T(0)) & ((ahead >= m) | (behind > m));
  }
};

// A pixel of the hysteresis lists.
struct Position {
  int i, j;
};

// Row i of m: its interior values x[1] ... x[n - 2] become 0 below low, 1 (strong) from high on
// and -1 (weak) between, and the positions of the strong and weak ones join their lists.
template <class T>
VELLORA_VECTOR_CLONES void classifyRow(T* x, int n, int i, T low, T high, std::vector<Position>& strong,
                                       std::vector<Position>& weak) {
  for (int j = 1; j < n - 1; ++j) {
    const bool below = x[j] < low, above = x[j] >= high;
    const T level = above ? T(1) : T(-1);
    x[j] = below ? T(0) : level;
  }
  // Most pixels are 0 after thinning: a block whose bytes are all 0 is passed at once.
  constexpr int block = 16;
  for (int j0 = 1; j0 < n - 1; j0 += block) {
    const int j1 = std::min(n - 1, j0 + block);
    const unsigned char* const bytes = reinterpret_cast<const unsigned char*>(x + j0);
    unsigned char bits = 0;
    for (std::size_t b = 0; b < std::size_t(j1 - j0) * sizeof(T); ++b) bits |= bytes[b];
    if (bits == 0) continue;
    for (int j = j0; j < j1; ++j) {
      if (x[j] > T(0)) strong.push_back({i, j});
      else if (x[j] < T(0)) weak.push_back({i, j});
    }
  }
}

template <class T>
bool sameSizes(const PixelMatrix<T>& a, const PixelMatrix<T>& b) {
  return a.getSize1() == b.getSize1() && a.getSize2() == b.getSize2();
}

// other, or a copy of it kept in store when it is the matrix that is written.
template <class T>
const PixelMatrix<T>& apart(const PixelMatrix<T>& other, const PixelMatrix<T>& written, PixelMatrix<T>& store) {
  if (&other != &written) return other;
  store = other;
  return store;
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
                                   const char* name, Test suppressed) {
  if (!sameSizes(m, gx) || !sameSizes(m, gy))
    throwError<SizeError>(std::string("static void GradientOperator<T>::") + name +
                              "(PixelMatrix<T>&,const PixelMatrix<T>&,const PixelMatrix<T>&)",
                          "The derivatives and the magnitude have different sizes");
  const int rows = m.getSize1(), columns = m.getSize2();
  if (rows < 3 || columns < 3) return;
  PixelMatrix<T> xStore, yStore;
  const PixelMatrix<T>& x = apart(gx, m, xStore);
  const PixelMatrix<T>& y = apart(gy, m, yStore);
  // The input rows above and at the pixel are kept aside; the row below is not written yet.
  std::vector<T> above(m[0].data(), m[0].data() + columns), here(static_cast<std::size_t>(columns));
  for (int i = 1; i < rows - 1; ++i) {
    std::copy_n(m[i].data(), columns, here.data());
    suppressRow(above.data(), here.data(), m[i + 1].data(), x[i].data(), y[i].data(), m[i].data(), columns, suppressed);
    above.swap(here);
  }
}

template <class T>
void GradientOperator<T>::nonmaxSuppression(PixelMatrix<T>& m, const PixelMatrix<T>& gx, const PixelMatrix<T>& gy) {
  suppress(m, gx, gy, "nonmaxSuppression",
           [](const Block<T>& k, T a, T b) {
             // Ahead lie the axial neighbour along the larger component (the column one on a tie
             // only for a <= 0 < b) and the diagonal one of the signs of a and b, f of the way
             // from one to the other; behind lie the opposite ones. a = b = 0 gives f = 0 / 0,
             // which suppresses nothing.
             const bool east = a > 0, south = b > 0;
             const T x = std::abs(a), y = std::abs(b);
             const bool xLarger = x > y, yLarger = y > x, tieAcross = !east & south;
             const bool horizontal = (tieAcross & !yLarger) | (!tieAcross & xLarger);
             const T smaller = horizontal ? y : x, larger = horizontal ? x : y;
             const T f = smaller / larger;
             const Sides<T> n = sidesOf(k, east, south);
             const T axial = horizontal ? n.across : n.down, backAxial = horizontal ? n.backAcross : n.backDown;
             const T ahead = axial + (n.diagonal - axial) * f;
             const T behind = backAxial + (n.backDiagonal - backAxial) * f;
             return (ahead > k.c) | (behind > k.c);
           });
}

template <class T>
void GradientOperator<T>::nonmaxSuppressionN4(PixelMatrix<T>& m, const PixelMatrix<T>& gx,
                                              const PixelMatrix<T>& gy) {
  suppress(m, gx, gy, "nonmaxSuppressionN4",
           [](const Block<T>& k, T a, T b) {
             // The gradient folded onto a >= 0 points ahead.
             const T folded = a >= 0 ? b : -b;
             const bool vertical = std::abs(b) > std::abs(a), south = folded > 0, east = a > 0;
             const Sides<T> n = sidesOf(k, east, south);
             const T ahead = vertical ? n.down : n.across, behind = vertical ? n.backDown : n.backAcross;
             return (behind > k.c) | (ahead >= k.c);
           });
}

template <class T>
void GradientOperator<T>::nonmaxSuppressionN8(PixelMatrix<T>& m, const PixelMatrix<T>& gx,
                                              const PixelMatrix<T>& gy) {
  suppress(m, gx, gy, "nonmaxSuppressionN8",
           [](const Block<T>& k, T a, T b) {
             // Vertical or horizontal when one component is more than twice the other, else the
             // diagonal of the gradient folded onto a >= 0.
             const T across = std::abs(a), down = std::abs(b), folded = a >= 0 ? b : -b;
             const bool vertical = down > 2 * across, horizontal = !vertical & (across > 2 * down);
             const bool south = folded > 0;
             T one = south ? k.se : k.ne, other = south ? k.nw : k.sw;
             one = horizontal ? k.e : one;
             other = horizontal ? k.w : other;
             one = vertical ? k.s : one;
             other = vertical ? k.n : other;
             return (one > k.c) | (other > k.c);
           });
}

template <class T>
void GradientOperator<T>::fineNonmaxSuppression(PixelMatrix<T>& m, const PixelMatrix<T>& gx,
                                                const PixelMatrix<T>& gy) {
  suppress(m, gx, gy, "fineNonmaxSuppression", FineRule());
}

template <class T>
void GradientOperator<T>::fineNonmaxSuppression(PixelMatrix<T>& gx, const PixelMatrix<T>& gy) {
  if (!sameSizes(gx, gy))
    throwError<SizeError>("static void GradientOperator<T>::fineNonmaxSuppression(PixelMatrix<T>&,const PixelMatrix<T>&)",
                          "The two derivatives have different sizes");
  const int rows = gx.getSize1(), columns = gx.getSize2();
  if (rows <= 0 || columns <= 0) return;
  PixelMatrix<T> yStore;
  const PixelMatrix<T>& y = apart(gy, gx, yStore);
  // The magnitudes of the rows above, at and below the current one, and the current row of gx,
  // each computed before that row is written.
  std::vector<T> lines[4];
  for (std::vector<T>& line : lines) line.resize(std::size_t(columns));
  T* around[3] = {lines[0].data(), lines[1].data(), lines[2].data()};
  T* const a = lines[3].data();
  magnitudes(gx[0].data(), y[0].data(), around[1], columns);
  if (rows > 1) magnitudes(gx[1].data(), y[1].data(), around[2], columns);
  for (int i = 0; i < rows; ++i) {
    T* const out = gx[i].data();
    std::copy_n(out, columns, a);
    std::copy_n(around[1], columns, out);
    if (i > 0 && i < rows - 1) suppressRow(around[0], around[1], around[2], a, y[i].data(), out, columns, FineRule());
    std::rotate(around, around + 1, around + 3);
    if (i + 2 < rows) magnitudes(gx[i + 2].data(), y[i + 2].data(), around[2], columns);
  }
}

template <class T>
void GradientOperator<T>::hysteresisThresholding(PixelMatrix<T>& m, T low, T high) {
  const int rows = m.getSize1(), columns = m.getSize2();
  if (rows < 3 || columns < 3) return;
  // The growth follows the classification row by row, while the rows are in the cache: a
  // strong pixel is grown from (its weak neighbours made strong in turn) once the row below it
  // is classified, and waits until then. Weak pixels join through the interior only, so the
  // border keeps its own values. The order of the growth does not change what it reaches.
  std::vector<Position> ready, waiting, weak;
  const auto grow = [&](int unclassified) {
    while (!ready.empty()) {
      const Position p = ready.back();
      ready.pop_back();
      for (int i = std::max(p.i - 1, 1); i <= std::min(p.i + 1, rows - 2); ++i) {
        T* const x = m[i].data();
        for (int j = std::max(p.j - 1, 1); j <= std::min(p.j + 1, columns - 2); ++j)
          if (x[j] < T(0)) {
            x[j] = T(1);
            (i + 1 == unclassified ? waiting : ready).push_back({i, j});
          }
      }
    }
  };
  for (int i = 1; i < rows - 1; ++i) {
    ready.insert(ready.end(), waiting.begin(), waiting.end());
    waiting.clear();
    classifyRow(m[i].data(), columns, i, low, high, waiting, weak);
    grow(i + 1);
  }
  ready.swap(waiting);
  grow(rows);
  for (const Position& p : weak)
    if (m(p.i, p.j) < T(0)) m(p.i, p.j) = T(0);
}

template class GradientOperator<float>;
template class GradientOperator<double>;
template class GradientOperator<long double>;
