#include "imaging/sumfilter.h"

#include <algorithm>
#include <type_traits>
#include <vector>

#include "core/vectorclones.h"
#include "imaging/maskpixelmatrixprocessing.h"
#include "imaging/rowaddresses.h"

namespace {

template <class T>
using Arithmetic = ElementArithmetic<T>;

// 2r + 1 in T, wrapping for the integers.
template <class T>
T borderFactor(int r) {
  if constexpr (std::is_integral_v<T>) return T(2u * unsigned(r) + 1u);
  else return T(2 * (long double)r + 1);
}

// Whether a line of n samples has samples between its first r and its last r (n > 2 r, with
// no overflow for any radius).
inline bool hasMiddle(int n, int r) { return r <= (n - 1) / 2; }

// The line rule along L rows of n samples at once, from x[l] into y[l] (other storage): the
// first and last r samples times the factor, the others the running sum of their window. The
// rows' running sums are independent, so they overlap in the pipeline.
template <class T, int L>
VELLORA_VECTOR_CLONES void rowSums(const T* const* x, T* const* y, int n, int r, T factor) {
  using A = Arithmetic<T>;
  const bool middle = hasMiddle(n, r);
  for (int l = 0; l < L; ++l) {
    const int front = middle ? r : n;
    for (int k = 0; k < front; ++k) y[l][k] = A::mul(factor, x[l][k]);
    for (int k = middle ? n - r : n; k < n; ++k) y[l][k] = A::mul(factor, x[l][k]);
  }
  if (!middle) return;
  T s[L];
  for (int l = 0; l < L; ++l) s[l] = x[l][0];
  for (int q = 1; q < 2 * r; ++q)
    for (int l = 0; l < L; ++l) s[l] = A::add(s[l], x[l][q]);
  for (int k = r; k < n - r; ++k)
#pragma GCC unroll 8
    for (int l = 0; l < L; ++l) {
      s[l] = A::add(s[l], x[l][k + r]);
      y[l][k] = s[l];
      s[l] = A::sub(s[l], x[l][k - r]);
    }
}

// The line rule down n lines, columns j0 ... j1 - 1 of each, in place. Line k is saved in a ring
// of r + 1 lines before it is overwritten, for the running sum to take it off r lines later.
template <class T>
VELLORA_VECTOR_CLONES void stripSums(T* const* lines, int n, int j0, int j1, int r, T factor, T* ring, T* s) {
  using A = Arithmetic<T>;
  const int w = j1 - j0;
  if (!hasMiddle(n, r)) {
    for (int k = 0; k < n; ++k)
      for (int j = 0; j < w; ++j) lines[k][j0 + j] = A::mul(factor, lines[k][j0 + j]);
    return;
  }
  std::copy_n(lines[0] + j0, w, s);
  for (int q = 1; q < 2 * r; ++q)
    for (int j = 0; j < w; ++j) s[j] = A::add(s[j], lines[q][j0 + j]);
  for (int k = 0; k < n; ++k) {
    T* const x = lines[k] + j0;
    T* const saved = ring + std::size_t(k % (r + 1)) * w;
    std::copy_n(x, w, saved);
    if (k < r || k >= n - r) {
      for (int j = 0; j < w; ++j) x[j] = A::mul(factor, saved[j]);
      continue;
    }
    const T* const ahead = lines[k + r] + j0;
    const T* const leaving = ring + std::size_t((k - r) % (r + 1)) * w;
    for (int j = 0; j < w; ++j) {
      s[j] = A::add(s[j], ahead[j]);
      x[j] = s[j];
      s[j] = A::sub(s[j], leaving[j]);
    }
  }
}

constexpr int bandRows = 8;
constexpr int stripColumns = 256;

// The line rule along every row of m, a band of rows at a time into scratch rows that then
// change storage with the rows (or are copied into rows that view a block).
template <class T>
void sumRows(PixelMatrix<T>& m, int r, T factor, ProgressSubject& progress, long long& step, long long steps) {
  const int rows = m.getSize1(), n = m.getSize2();
  std::vector<Vector<T>> scratch(bandRows, Vector<T>(n));
  for (int i0 = 0; i0 < rows; i0 += bandRows) {
    const int count = std::min(bandRows, rows - i0);
    const T* x[bandRows];
    T* y[bandRows];
    for (int l = 0; l < count; ++l) {
      x[l] = m[i0 + l].data();
      y[l] = scratch[l].data();
    }
    if (count == bandRows) rowSums<T, bandRows>(x, y, n, r, factor);
    else
      for (int l = 0; l < count; ++l) rowSums<T, 1>(x + l, y + l, n, r, factor);
    for (int l = 0; l < count; ++l) {
      m[i0 + l].swap(scratch[l]);
      step += n;
      progress.notifyProgressed(int(step), int(steps));
    }
  }
}

// The line rule down the n lines of width elements, strip by strip; done(j0, j1) after each.
template <class T, class Done>
void sumAcross(T* const* lines, int n, int width, int r, T factor, Done done) {
  std::vector<T> ring(std::size_t(std::min(r, n) + 1) * std::min(width, stripColumns));
  std::vector<T> s(std::size_t(std::min(width, stripColumns)));
  for (int j0 = 0; j0 < width; j0 += stripColumns) {
    const int j1 = std::min(width, j0 + stripColumns);
    stripSums(lines, n, j0, j1, r, factor, ring.data(), s.data());
    done(j0, j1);
  }
}

// acc[j] += from[j + shift] for every j with j + shift inside the n samples.
template <class T>
VELLORA_VECTOR_CLONES void addShifted(T* acc, const T* from, int n, int shift) {
  const int j0 = std::max(0, -shift), j1 = std::min(n, n - shift);
  for (int j = j0; j < j1; ++j) acc[j] = Arithmetic<T>::add(acc[j], from[j + shift]);
}

}  // namespace

template <class T>
SumFilter<T>::SumFilter() {
  setAcceptBallMode(true);
}

template <class T>
SumFilter<T>::~SumFilter() = default;

template <class T>
void SumFilter<T>::apply(PixelMatrix<T>& m) {
  if (ballMode()) applyCircularCase(m);
  else applySquareCase(m);
}

template <class T>
void SumFilter<T>::apply(VoxelMatrix<T>& v) {
  if (ballMode()) applySphericalCase(v);
  else applyCubicCase(v);
}

template <class T>
void SumFilter<T>::applySquareCase(PixelMatrix<T>& m) {
  const int r = getRadius();
  if (r <= 0) return;
  const int rows = m.getSize1(), columns = m.getSize2();
  const long long steps = 2LL * rows * columns;
  long long step = 0;
  const T factor = borderFactor<T>(r);
  this->notifyStarted("");
  sumRows(m, r, factor, *this, step, steps);
  const std::vector<T*> lines = rowAddresses(m);
  sumAcross(lines.data(), rows, columns, r, factor, [&](int j0, int j1) {
    for (int j = j0; j < j1; ++j) {
      step += rows;
      this->notifyProgressed(int(step), int(steps));
    }
  });
  this->notifyFinished("");
}

template <class T>
void SumFilter<T>::applyCircularCase(PixelMatrix<T>& m) {
  Vector<int> di, dj;
  initCircularNeighborhood(getRadius(), di, dj);
  const int rows = m.getSize1(), columns = m.getSize2();
  PixelMatrix<T> sums(rows, columns);
  for (int i = 0; i < rows; ++i) {
    T* const acc = sums[i].data();
    std::fill_n(acc, columns, T(0));
    for (int o = 0; o < di.getSize(); ++o)
      if (i + di[o] >= 0 && i + di[o] < rows) addShifted(acc, m[i + di[o]].data(), columns, dj[o]);
  }
  m.Matrix<T>::swap(sums);
}

template <class T>
void SumFilter<T>::applyCubicCase(VoxelMatrix<T>& v) {
  const int r = getRadius();
  if (r <= 0) return;
  const int rows = v.getSize1(), columns = v.getSize2(), planes = v.getSize3();
  const int steps = rows + 2 * planes;
  int step = 0;
  this->notifyStarted("");
  SumFilter<T> planeFilter;
  planeFilter.setRadius(r);
  for (int k = 0; k < planes; ++k) {
    planeFilter.applySquareCase(v[k]);
    step += 2;
    this->notifyProgressed(step, steps);
  }
  std::vector<T*> lines(std::size_t(std::max(planes, 0)));
  for (int i = 0; i < rows; ++i) {
    for (int k = 0; k < planes; ++k) lines[k] = v[k][i].data();
    sumAcross(lines.data(), planes, columns, r, borderFactor<T>(r), [](int, int) {});
    this->notifyProgressed(++step, steps);
  }
  this->notifyFinished("");
}

template <class T>
void SumFilter<T>::applySphericalCase(VoxelMatrix<T>& v) {
  Vector<int> di, dj, dk;
  initSphericalNeighborhood(getRadius(), di, dj, dk);
  const int rows = v.getSize1(), columns = v.getSize2(), planes = v.getSize3();
  VoxelMatrix<T> sums(rows, columns, planes);
  sums.setVoxelCalibration(v.getVoxelCalibration());
  for (int k = 0; k < planes; ++k) {
    sums[k].setPixelCalibration(v[k].getPixelCalibration());
    for (int i = 0; i < rows; ++i) {
      T* const acc = sums[k][i].data();
      std::fill_n(acc, columns, T(0));
      for (int o = 0; o < di.getSize(); ++o)
        if (i + di[o] >= 0 && i + di[o] < rows && k + dk[o] >= 0 && k + dk[o] < planes)
          addShifted(acc, v[k + dk[o]][i + di[o]].data(), columns, dj[o]);
    }
  }
  v.swap(sums);
}

#define INSTANTIATE(T) template class SumFilter<T>;
VELLORA_FOR_EACH_MASK_TYPE(INSTANTIATE)
