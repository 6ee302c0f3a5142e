#include "imaging/minfilter.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "core/programerror.h"
#include "core/sizeerror.h"
#include "core/throwerror.h"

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

// Lane counts of the running minimum: one plain line, or several lines side by side.
struct OneLane {
  static constexpr int count = 1;
};
struct Lanes {
  int count;
};

// The block minima of the van Herk / Gil-Werman running minimum.
template <class T>
struct Scratch {
  std::vector<T> prefix, suffix;
};

// The windowed minimum of lanes.count parallel lines of n samples with windows of w = 2r + 1
// samples clipped at both ends. in(i) gives the lanes of sample i, out(p) where those of output
// p go; out may be in, since every input is read before the first output. The line is padded
// with r neutral samples on each side and cut into blocks of w: a window is then the suffix of
// one block and the prefix of the next, so each output costs three comparisons whatever r.
template <class T, class LaneCount, class In, class Out>
void runningMinimum(int n, int r, LaneCount lanes, In in, Out out, Scratch<T>& scratch) {
  const int L = lanes.count, w = 2 * r + 1;
  const int blocks = (n + 2 * r + w - 1) / w, padded = blocks * w;
  scratch.prefix.resize(std::size_t(padded) * L);
  scratch.suffix.resize(std::size_t(padded) * L);
  T* const g = scratch.prefix.data();
  T* const h = scratch.suffix.data();
  const T pad = largest<T>();
  for (int i = 0, k = 0; i < padded; ++i, k = k + 1 == w ? 0 : k + 1) {
    T* hi = h + std::size_t(i) * L;
    T* gi = g + std::size_t(i) * L;
    if (i < r || i >= r + n) std::fill_n(hi, L, pad);
    else std::copy_n(in(i - r), L, hi);
    if (k == 0) {
      std::copy_n(hi, L, gi);
    } else {
      const T* before = gi - L;
      for (int l = 0; l < L; ++l) gi[l] = lesser(before[l], hi[l]);
    }
  }
  for (int b = blocks - 1; b >= 0; --b) {
    const int first = b * w;
    for (int i = first + w - 2; i >= first; --i) {
      T* hi = h + std::size_t(i) * L;
      const T* after = hi + L;
      for (int l = 0; l < L; ++l) hi[l] = lesser(after[l], hi[l]);
    }
    for (int p = first; p < first + w && p < n; ++p) {
      const T* hp = h + std::size_t(p) * L;
      const T* gp = g + std::size_t(p + w - 1) * L;
      T* o = out(p);
      for (int l = 0; l < L; ++l) o[l] = lesser(hp[l], gp[l]);
    }
  }
}

// Columns are filtered in strips of this many bytes side by side, along the rows.
constexpr int stripBytes = 256;

template <class T>
void minimumOfRows(PixelMatrix<T>& m, int r, Scratch<T>& scratch) {
  for (int i = 0; i < m.getSize1(); ++i) {
    T* x = m[i].data();
    runningMinimum<T>(m.getSize2(), r, OneLane(), [x](int j) { return x + j; },
                      [x](int j) { return x + j; }, scratch);
  }
}

template <class T>
void minimumOfColumns(PixelMatrix<T>& m, int r, Scratch<T>& scratch) {
  const int width = std::max(1, stripBytes / int(sizeof(T)));
  for (int c = 0; c < m.getSize2(); c += width) {
    const Lanes lanes{std::min(width, m.getSize2() - c)};
    runningMinimum<T>(m.getSize1(), r, lanes, [&m, c](int i) { return m[i].data() + c; },
                      [&m, c](int i) { return m[i].data() + c; }, scratch);
  }
}

// The masked line minimum of Part 8.203: every window scanned in full.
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
  Scratch<T> scratch;
  const T* x = in.data();
  T* y = out.data();
  runningMinimum<T>(n, r, OneLane(), [x](int j) { return x + j; }, [y](int j) { return y + j; },
                    scratch);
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
  Scratch<T> scratch;
  minimumOfRows(m, r, scratch);
  minimumOfColumns(m, r, scratch);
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
void MinFilter<T>::apply(VoxelMatrix<T>&) {
  throwError<ProgramError>("void MinFilter<T>::apply(VoxelMatrix<T>&)",
                           "The voxel minimum filter is not available");
}

#define INSTANTIATE(T) template class MinFilter<T>;
VELLORA_FOR_EACH_MASK_TYPE(INSTANTIATE)
