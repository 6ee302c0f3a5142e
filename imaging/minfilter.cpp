#include "imaging/minfilter.h"

#include <omp.h>

#include <algorithm>
#include <limits>
#include <type_traits>
#include <vector>

#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "core/vectorclones.h"
#include "imaging/neighbourhood.h"
#include "imaging/rowaddresses.h"

namespace {

// The neutral element of the minimum.
template <class T>
T largest() {
  if constexpr (std::numeric_limits<T>::has_infinity) return std::numeric_limits<T>::infinity();
  else return std::numeric_limits<T>::max();
}

template <class T>
T lesser(T a, T b) {
  return b < a ? b : a;
}

// The windowed minimum of L parallel lines of n samples, with windows of w = 2r + 1
// samples clipped at both ends (van Herk / Gil-Werman). Sample i of lane l goes to sample(i)[l]
// before run(), output p of lane l is result(p)[l] after it. The lines are padded with r
// neutral samples on each side and cut into blocks of w: a window is then the suffix of one
// block and the prefix of the next, so each output costs three comparisons whatever r. The
// lanes lie side by side, so the comparisons run across them. The buffers are kept for the
// next lines.
template <class T, int L>
class RunningMinimum {
 public:
  void prepare(int samples, int radius) {
    n = samples;
    r = radius;
    w = 2 * r + 1;
    blocks = (n + 2 * r + w - 1) / w;
    const std::size_t size = std::size_t(blocks) * w * L;
    prefix.resize(size);
    suffix.resize(size);
    std::fill_n(suffix.data(), std::size_t(r) * L, largest<T>());
    std::fill(suffix.data() + std::size_t(r + n) * L, suffix.data() + size, largest<T>());
  }

  T* sample(int i) { return suffix.data() + std::size_t(i + r) * L; }
  const T* result(int p) const { return prefix.data() + std::size_t(p + w - 1) * L; }

  void run() {
    T* const g = prefix.data();
    T* const h = suffix.data();
    for (int b = 0; b < blocks; ++b) {
      const std::size_t first = std::size_t(b) * w * L;
      std::copy_n(h + first, L, g + first);
      for (std::size_t i = first + L; i < first + w * L; i += L) combine(g + i - L, h + i, g + i);
      for (std::size_t i = first + (w - 1) * L; i > first; i -= L) combine(h + i, h + i - L, h + i - L);
    }
    for (int p = 0; p < n; ++p) {
      T* out = g + std::size_t(p + w - 1) * L;
      combine(h + std::size_t(p) * L, out, out);
    }
  }

 private:
  // out may be b: each lane reads its own elements before it writes.
  static void combine(const T* a, const T* b, T* out) {
#pragma GCC ivdep
#pragma GCC unroll 1
    for (int l = 0; l < L; ++l) out[l] = lesser(a[l], b[l]);
  }

  int n = 0, r = 0, w = 1, blocks = 0;
  std::vector<T> prefix, suffix;
};

// Rows are filtered in bands of this many rows side by side, copied in and out in tiles of
// this many columns so that a tile of the band stays in the cache.
constexpr int bandRows = 16;
constexpr int tileColumns = 64;

template <class T>
using BandMinimum = RunningMinimum<T, bandRows>;

// The rows from[l] (n samples each, l < count <= bandRows) become their running minima in to[l],
// the rows side by side in the lanes of a band.
template <class T>
VELLORA_VECTOR_CLONES void bandMinima(T* const* from, T* const* to, int count, int n, int r,
                                      BandMinimum<T>& minimum) {
  minimum.prepare(n, r);
  for (int j0 = 0; j0 < n; j0 += tileColumns) {
    const int j1 = std::min(n, j0 + tileColumns);
    T* x = minimum.sample(j0);
    for (int l = 0; l < count; ++l)
      for (int j = j0; j < j1; ++j) x[std::size_t(j - j0) * bandRows + l] = from[l][j];
  }
  minimum.run();
  for (int j0 = 0; j0 < n; j0 += tileColumns) {
    const int j1 = std::min(n, j0 + tileColumns);
    const T* y = minimum.result(j0);
    for (int l = 0; l < count; ++l)
      for (int j = j0; j < j1; ++j) to[l][j] = y[std::size_t(j - j0) * bandRows + l];
  }
}

// The n elements of out become the smaller of a and b, element by element; out may be a or b,
// or a when b lies further along the same buffer.
template <class T>
void lesserOf(const T* a, const T* b, T* out, int n) {
#pragma GCC ivdep
  for (int j = 0; j < n; ++j) out[j] = lesser(a[j], b[j]);
}

// The running minimum of one line of n samples by doubling, into out: the line padded with r
// neutral samples on each side, each pass takes a[j] from the minimum of the span samples from
// j to that of twice as many, up to the largest span within the window of w = 2r + 1 samples;
// the window from j is then the minimum of the spans from j and from j + w - span. Every pass
// runs along the line, so its comparisons vectorise without any transposition. The order of
// the comparisons is not that of RunningMinimum, hence only for the integer types, whose
// minimum does not depend on it.
template <class T>
VELLORA_VECTOR_CLONES void doublingMinimum(const T* x, T* out, int n, int r, std::vector<T>& padded) {
  const int w = 2 * r + 1, length = n + 2 * r;
  padded.resize(std::size_t(length));
  T* const a = padded.data();
  std::fill_n(a, r, largest<T>());
  std::copy_n(x, n, a + r);
  std::fill_n(a + r + n, r, largest<T>());
  int span = 1;
  for (; 2 * span <= w; span *= 2) lesserOf(a, a + span, a, length - 2 * span + 1);
  lesserOf(a, a + (w - span), out, n);
}

// The work buffers of the row minima, kept for the next rows.
template <class T>
struct RowMinimumWork {
  BandMinimum<T> minimum;
  std::vector<T> padded;
};

// The rows from[l] (n samples each, l < count <= bandRows) become their running minima in to[l]:
// by doubling along each row for the integer types, in the lanes of a band for the others.
template <class T>
void rowMinima(T* const* from, T* const* to, int count, int n, int r, RowMinimumWork<T>& work) {
  if constexpr (std::is_integral_v<T>) {
    for (int l = 0; l < count; ++l) doublingMinimum(from[l], to[l], n, r, work.padded);
  } else {
    bandMinima(from, to, count, n, r, work.minimum);
  }
}

// The minimum over the clipped square in one sweep down the matrix, each row read and written
// once. The columns take the running minimum of RunningMinimum with whole rows as lanes: the
// rows, padded with r neutral rows above and below, come in blocks of w = 2r + 1, filtered along
// their rows as they come in, a group of blocks of at least a band at a time. Output row p, the
// window of padded rows p ... p + 2r, is the minimum of the suffix minimum at p of its block and
// the prefix minimum at p + 2r of the next block: the outputs of a block are written while the
// prefix of the next one grows, by when every row they overwrite has been read. Two groups are
// held, the one coming in and the one whose last block is still needed.
template <class T>
struct SquareMinimumWork {
  RowMinimumWork<T> rows;
  std::vector<T> groups[2], prefix;
};

// The same for any rows lines[0 ... rows - 1] of n samples, radius down the lines and radius
// along them; with no radius along, the lines are only copied in. The work buffers are kept for
// the next call.
template <class T>
VELLORA_VECTOR_CLONES void squareMinimum(T* const* lines, int rows, int n, int down, int along,
                                         SquareMinimumWork<T>& work) {
  if (rows <= 0 || n <= 0) return;
  // Windows clipped at the borders: a radius beyond a side takes that whole side.
  const int r = std::min(down, rows - 1), w = 2 * r + 1;
  along = std::min(along, n - 1);
  const int group = (bandRows + w - 1) / w, span = group * w;
  const int lastBlock = (rows - 1) / w + 1;
  for (std::vector<T>& buffer : work.groups) buffer.resize(std::size_t(span) * n);
  work.prefix.resize(n);
  std::vector<T>& prefix = work.prefix;
  const T* before = nullptr;
  for (int g = 0; g * group <= lastBlock; ++g) {
    T* const loaded = work.groups[g % 2].data();
    const auto line = [loaded, n](int k) { return loaded + std::size_t(k) * n; };
    // Padded rows g span ... are matrix rows g span - r ..., filtered in bands.
    T* from[bandRows];
    T* to[bandRows];
    int count = 0;
    for (int k = 0; k < span; ++k) {
      const int i = g * span + k - r;
      if (i < 0 || i >= rows) {
        std::fill_n(line(k), n, largest<T>());
        continue;
      }
      from[count] = lines[i];
      to[count++] = line(k);
      if (count == bandRows || k == span - 1 || i == rows - 1) {
        if (along > 0) rowMinima(from, to, count, n, along, work.rows);
        else
          for (int l = 0; l < count; ++l) std::copy_n(from[l], n, to[l]);
        count = 0;
      }
    }
    for (int t = 0; t < group && g * group + t <= lastBlock; ++t) {
      const int first = (g * group + t - 1) * w;  // the first output of the block before
      T* const block = line(t * w);
      for (int k = 0; k < w; ++k) {
        if (k == 0) std::copy_n(block, n, prefix.data());
        else lesserOf(prefix.data(), block + std::size_t(k) * n, prefix.data(), n);
        const int p = first + k;
        if (!before || p >= rows) continue;
        if (k == 0) std::copy_n(before, n, lines[p]);
        if (k + 1 < w && p + 1 < rows) lesserOf(before + std::size_t(k + 1) * n, prefix.data(), lines[p + 1], n);
      }
      for (int k = w - 2; k >= 0; --k)
        lesserOf(block + std::size_t(k + 1) * n, block + std::size_t(k) * n, block + std::size_t(k) * n, n);
      before = block;
    }
  }
}

// out[j] becomes from[j + shift] where that is less, for every j with j + shift inside the n
// samples.
template <class T>
VELLORA_VECTOR_CLONES void lesserShifted(T* out, const T* from, int n, int shift) {
  const int j0 = std::max(0, -shift), j1 = std::min(n, n - shift);
  for (int j = j0; j < j1; ++j) out[j] = lesser(out[j], from[j + shift]);
}

// Plane k of out, which starts as a copy of in, becomes the minimum over the ball offsets
// (rows, columns, planes) inside the volume, row by row along the stored rows.
template <class T>
void ballMinimumPlane(const VoxelMatrix<T>& in, VoxelMatrix<T>& out, int k, const std::vector<int>& offsets) {
  const int rows = in.getSize1(), columns = in.getSize2(), planes = in.getSize3();
  for (int i = 0; i < rows; ++i) {
    T* const result = out[k][i].data();
    for (std::size_t o = 0; o < offsets.size(); o += 3) {
      const int a = i + offsets[o], c = k + offsets[o + 2];
      if (a >= 0 && a < rows && c >= 0 && c < planes) lesserShifted(result, in[c][a].data(), columns, offsets[o + 1]);
    }
  }
}

// The masked line minimum: every window scanned in full.
template <class T>
void maskedMinimum(const T* x, const T* mask, int n, int r, T* out) {
  for (int p = 0; p < n; ++p) {
    T value = x[p];
    if (mask[p] != T(0) && r > 0)
      for (int q = std::max(0, p - r); q <= std::min(n - 1, p + r); ++q)
        if (mask[q] != T(0)) value = lesser(value, x[q]);
    out[p] = value;
  }
}

}  // namespace

template <class T>
MinFilter<T>::MinFilter() {
  setAcceptBallMode(true);
  setRadius(1);
}

template <class T>
MinFilter<T>::~MinFilter() = default;

template <class T>
void MinFilter<T>::apply(const Vector<T>& in, Vector<T>& out) const {
  if (out.getSize() < in.getSize())
    throwError<SizeError>("void MinFilter<T>::apply(const Vector<T>&,Vector<T>&) const",
                          "The output vector is shorter than the input");
  const int n = in.getSize(), r = getRadius();
  if (n <= 0) return;
  if (r <= 0) {
    std::copy_n(in.data(), n, out.data());
    return;
  }
  RunningMinimum<T, 1> minimum;
  minimum.prepare(n, std::min(r, n - 1));
  std::copy_n(in.data(), n, minimum.sample(0));
  minimum.run();
  std::copy_n(minimum.result(0), n, out.data());
}

template <class T>
void MinFilter<T>::apply(const Vector<T>& in, Vector<T>& out, const Vector<T>& mask) const {
  const char* where = "void MinFilter<T>::apply(const Vector<T>&,Vector<T>&,const Vector<T>&) const";
  if (out.getSize() < in.getSize())
    throwError<SizeError>(where, "The output vector is shorter than the input");
  if (mask.getSize() < in.getSize()) throwError<SizeError>(where, "The mask is shorter than the input");
  if (in.getSize() <= 0) return;
  const Vector<T> source(in);
  maskedMinimum(source.data(), mask.data(), in.getSize(), getRadius(), out.data());
}

template <class T>
void MinFilter<T>::apply(PixelMatrix<T>& m) {
  const int r = getRadius();
  if (r <= 0) return;
  if (MaskPixelMatrixProcessing<T>::hasMask()) {
    apply(m, MaskPixelMatrixProcessing<T>::getMask());
    return;
  }
  SquareMinimumWork<T> work;
  const std::vector<T*> lines = rowAddresses(m);
  squareMinimum(lines.data(), m.getSize1(), m.getSize2(), r, r, work);
}

template <class T>
void MinFilter<T>::apply(PixelMatrix<T>& m, const PixelMatrix<T>& mask) const {
  if (mask.getSize1() != m.getSize1() || mask.getSize2() != m.getSize2())
    throwError<SizeError>("void MinFilter<T>::apply(PixelMatrix<T>&,const PixelMatrix<T>&) const",
                          "The mask and the matrix have different sizes");
  const int rows = m.getSize1(), columns = m.getSize2(), r = getRadius();
  if (rows <= 0 || columns <= 0) return;
  Vector<T> line(columns), result(columns);
  for (int i = 0; i < rows; ++i) {
    std::copy_n(m[i].data(), columns, line.data());
    maskedMinimum(line.data(), mask[i].data(), columns, r, m[i].data());
  }
  Vector<T> maskLine(rows);
  line.setSize(rows);
  result.setSize(rows);
  for (int j = 0; j < columns; ++j) {
    m.getColumn(line, j);
    mask.getColumn(maskLine, j);
    maskedMinimum(line.data(), maskLine.data(), rows, r, result.data());
    m.setColumn(j, result);
  }
}

template <class T>
void MinFilter<T>::apply(VoxelMatrix<T>& v) {
  if (ballMode()) applySphericalCase(v);
  else applyCubicCase(v);
}

template <class T>
void MinFilter<T>::applyCubicCase(VoxelMatrix<T>& v) {
  const int r = getRadius();
  if (r <= 0) return;
  if (MaskVoxelMatrixProcessing<T>::hasMask()) {
    apply(v, MaskVoxelMatrixProcessing<T>::getMask());
    return;
  }
  const int rows = v.getSize1(), columns = v.getSize2(), planes = v.getSize3();
  const int steps = rows + 2 * planes;
  int step = 0;
  this->notifyStarted("");
  SquareMinimumWork<T> work;
  for (int k = 0; k < planes; ++k) {
    const std::vector<T*> lines = rowAddresses(v[k]);
    squareMinimum(lines.data(), rows, columns, r, r, work);
    this->notifyProgressed(step += 2, steps);
  }
  std::vector<T*> across(std::size_t(std::max(planes, 0)));
  for (int i = 0; i < rows; ++i) {
    for (int k = 0; k < planes; ++k) across[k] = v[k][i].data();
    squareMinimum(across.data(), planes, columns, r, 0, work);
    this->notifyProgressed(++step, steps);
  }
  this->notifyFinished("");
}

template <class T>
void MinFilter<T>::apply(VoxelMatrix<T>& v, const VoxelMatrix<T>& mask) {
  if (!mask.sameSizeAs(v))
    throwError<SizeError>("void MinFilter<T>::apply(VoxelMatrix<T>&,const VoxelMatrix<T>&)",
                          "The mask and the volume have different sizes");
  const int rows = v.getSize1(), columns = v.getSize2(), planes = v.getSize3(), r = getRadius();
  const int steps = rows + 2 * planes;
  int step = 0;
  this->notifyStarted("");
  for (int k = 0; k < planes; ++k) {
    apply(v[k], mask[k]);
    this->notifyProgressed(step += 2, steps);
  }
  Vector<T> line(planes), maskLine(planes), result(planes);
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      for (int k = 0; k < planes; ++k) {
        line[k] = v(i, j, k);
        maskLine[k] = mask(i, j, k);
      }
      maskedMinimum(line.data(), maskLine.data(), planes, r, result.data());
      for (int k = 0; k < planes; ++k) v(i, j, k) = result[k];
    }
    this->notifyProgressed(++step, steps);
  }
  this->notifyFinished("");
}

template <class T>
void MinFilter<T>::applySphericalCase(VoxelMatrix<T>& v) {
  const Matrix<int> ball = Neighbourhood::sphericalNeighbourhood(getRadius());
  std::vector<int> offsets;
  for (int o = 0; o < ball.getSize1(); ++o) offsets.insert(offsets.end(), {ball(o, 0), ball(o, 1), ball(o, 2)});
  VoxelMatrix<T> out(v);
  const int planes = v.getSize3();
  // Each thread takes one block of consecutive planes, the first planes % threads blocks one
  // plane longer, and writes only those planes of out.
#pragma omp parallel
  {
    const int threads = omp_get_num_threads(), t = omp_get_thread_num();
    const int q = planes / threads, e = planes % threads;
    const int first = t < e ? t * (q + 1) : t * q + e, count = t < e ? q + 1 : q;
    for (int k = first; k < first + count; ++k) ballMinimumPlane(v, out, k, offsets);
  }
  v.swap(out);
}

#define INSTANTIATE(T) template class MinFilter<T>;
VELLORA_FOR_EACH_MASK_TYPE(INSTANTIATE)
