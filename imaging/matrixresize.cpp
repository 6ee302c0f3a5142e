#include "imaging/matrixresize.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/maths.h"
#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "core/valueerror.h"
#include "core/vectorclones.h"
#include "imaging/rowaddresses.h"
#include "imaging/sumfilter.h"

namespace {

constexpr int stripColumns = 256;

// A resampling position: the sample before it and the fraction of the way to the next.
struct Position {
  int index;
  float fraction;
};

// Position j x ratio in single precision, its sample kept at most at last.
Position positionOf(int j, float ratio, int last) {
  const float x = float(j) * ratio;
  const int index = std::min(int(std::floor(x)), last);
  return {index, x - float(index)};
}

// The positions of the n outputs of an axis, the samples before them (at most last) apart from
// the fractions, so that a line is resampled in vectors.
struct Positions {
  std::vector<int> index;
  std::vector<float> fraction;
};

Positions positionsOf(int n, float ratio, int last) {
  Positions positions{std::vector<int>(std::size_t(std::max(n, 0))), std::vector<float>(std::size_t(std::max(n, 0)))};
  for (int j = 0; j < n; ++j) {
    const Position p = positionOf(j, ratio, last);
    positions.index[j] = p.index;
    positions.fraction[j] = p.fraction;
  }
  return positions;
}

// The ratio of an enlargement's axis, (old - 1) / (new - 1); 0 when the axis has one sample.
float enlargementRatio(int from, int to) { return to > 1 ? float(from - 1) / float(to - 1) : 0.0f; }

// f b + (1 - f) a, the complement in double precision.
template <class T>
T blend(float f, T a, T b) {
  return T(f * b + (1.0 - f) * a);
}

// out[c] = blend(f, a[c], b[c]) for c < n; out may be a.
template <class T>
VELLORA_VECTOR_CLONES void blendLines(T* out, const T* a, const T* b, float f, int n) {
  for (int c = 0; c < n; ++c) out[c] = blend(f, a[c], b[c]);
}

// out[j] = blend(f_j, x[i_j], x[i_j + 1]) for the n positions; out is not x.
template <class T>
VELLORA_VECTOR_CLONES void resampleLine(T* __restrict out, const T* __restrict x, const int* __restrict index,
                                        const float* __restrict fraction, int n) {
  for (int j = 0; j < n; ++j) out[j] = blend(fraction[j], x[index[j]], x[index[j] + 1]);
}

// m becomes its top-left rows x columns block, with the default calibration.
template <class U>
void keepTopLeft(PixelMatrix<U>& m, int rows, int columns) {
  PixelMatrix<U> block(rows, columns);
  for (int i = 0; i < rows; ++i) std::copy_n(m[i].data(), columns, block[i].data());
  m.Matrix<U>::swap(block);
  m.setPixelCalibration(PixelCalibration());
}

bool isPair(const Vector<int>& size) { return size.getSize() == 2 && size[0] >= 1 && size[1] >= 1; }

// SizeError unless from and to are sizes of at least one sample, m has the sizes of current,
// and to is no smaller than from (growth 1), no larger (growth -1) or anything (growth 0).
template <class T>
void requireFit(const PixelMatrix<T>& m, const Vector<int>& from, const Vector<int>& to, const Vector<int>& current,
                int growth, const char* where) {
  bool fit = isPair(from) && isPair(to) && m.getSize1() == current[0] && m.getSize2() == current[1];
  for (int d = 0; fit && d < 2; ++d) fit = growth * (to[d] - from[d]) >= 0;
  if (!fit) throwError<SizeError>(where, "The sizes do not fit the matrix");
}

}  // namespace

template <class T>
MatrixResize<T>::MatrixResize() : size(2) {
  size[0] = size[1] = 0;
}

template <class T>
MatrixResize<T>::~MatrixResize() = default;

template <class T>
void MatrixResize<T>::setSize(const Vector<int>& rowsAndColumns) {
  if (&rowsAndColumns == &size) return;
  if (rowsAndColumns.getSize() != 2)
    throwError<SizeError>("void MatrixResize<T>::setSize(const Vector<int>&)", "The size must hold two elements");
  size = rowsAndColumns;
}

template <class T>
void MatrixResize<T>::setInterpolationMode(InterpolationMode mode) {
  if (mode != NearestInterpolation && mode != BilinearInterpolation)
    throwError<ValueError>("void MatrixResize<T>::setInterpolationMode(InterpolationMode)",
                           "Unknown interpolation mode");
  interpolationMode = mode;
}

template <class T>
void MatrixResize<T>::apply(PixelMatrix<T>& m) {
  const char* where = "void MatrixResize<T>::apply(PixelMatrix<T>&)";
  const int r1 = size[0], c1 = size[1], r0 = m.getSize1(), c0 = m.getSize2();
  if (r1 <= 0 || c1 <= 0) throwError<SizeError>(where, "The target size must be positive");
  if (r1 == r0 && c1 == c0) return;
  if (r0 <= 0 || c0 <= 0) throwError<SizeError>(where, "Cannot resize a matrix without elements");
  const Vector<int> from = m.getSize();
  if (r1 >= r0 && c1 >= c0) enlargement(m, from, size);
  else if (r1 <= r0 && c1 <= c0) reduction(m, from, size);
  else mixedResize(m, from, size);
}

template <class T>
void MatrixResize<T>::enlargement(PixelMatrix<T>& m, const Vector<int>& from, const Vector<int>& to) {
  requireFit(m, from, to, from, 0, "void MatrixResize<T>::enlargement(PixelMatrix<T>&,const Vector<int>&,const Vector<int>&)");
  PixelMatrix<T> enlarged(to[0], to[1]);
  enlarged.paste(0, 0, m);
  m.Matrix<T>::swap(enlarged);
  if (interpolationMode == BilinearInterpolation) enlargementUsingBilinearInterpolation(m, from, to);
  else enlargementUsingNearestInterpolation(m, from, to);
}

template <class T>
template <class Line, class Block>
void MatrixResize<T>::enlarge(PixelMatrix<T>& m, const Vector<int>& from, const Vector<int>& to, const char* where,
                              Line line, Block block) {
  requireFit(m, from, to, to, 1, where);
  const int r0 = from[0], c0 = from[1], r1 = to[0], c1 = to[1];
  const int steps = r0 + c1;
  int step = 0;
  this->notifyStarted("");
  const float columnRatio = enlargementRatio(c0, c1), rowRatio = enlargementRatio(r0, r1);
  for (int i = 0; i < r0; ++i) {
    line(m[i].data(), c0, c1, columnRatio);
    this->notifyProgressed(++step, steps);
  }
  // The columns strip by strip, each strip swept up its rows: every element reads what the
  // column by column sweep reads.
  const std::vector<T*> rows = rowAddresses(m);
  for (int j0 = 0; j0 < c1; j0 += stripColumns) {
    const int j1 = std::min(c1, j0 + stripColumns);
    block(rows.data(), r0, r1, j0, j1, rowRatio);
    for (int j = j0; j < j1; ++j) this->notifyProgressed(++step, steps);
  }
  this->notifyFinished("");
}

template <class T>
void MatrixResize<T>::enlargementUsingNearestInterpolation(PixelMatrix<T>& m, const Vector<int>& from,
                                                           const Vector<int>& to) {
  // A new sample takes the old one at floor(j ratio); with one sample on both sides it stays.
  const auto line = [](T* x, int, int n1, float ratio) {
    if (n1 > 1)
      for (int j = n1 - 1; j >= 0; --j) x[j] = x[int(std::floor(float(j) * ratio))];
  };
  const auto block = [](T* const* rows, int, int r1, int j0, int j1, float ratio) {
    if (r1 > 1)
      for (int i = r1 - 1; i >= 0; --i) {
        const int source = int(std::floor(float(i) * ratio));
        if (source != i) std::copy(rows[source] + j0, rows[source] + j1, rows[i] + j0);
      }
  };
  enlarge(m, from, to,
          "void MatrixResize<T>::enlargementUsingNearestInterpolation(PixelMatrix<T>&,const Vector<int>&,const "
          "Vector<int>&)",
          line, block);
}

template <class T>
void MatrixResize<T>::enlargementUsingBilinearInterpolation(PixelMatrix<T>& m, const Vector<int>& from,
                                                            const Vector<int>& to) {
  // The last sample maps onto the last; the others blend the two old samples around j ratio. A
  // single old sample fills the line.
  const auto line = [](T* x, int n0, int n1, float ratio) {
    if (n0 == 1) {
      std::fill(x + 1, x + n1, x[0]);
      return;
    }
    x[n1 - 1] = x[n0 - 1];
    for (int j = n1 - 2; j >= 0; --j) {
      const Position p = positionOf(j, ratio, n0 - 2);
      x[j] = blend(p.fraction, x[p.index], x[p.index + 1]);
    }
  };
  const auto block = [](T* const* rows, int r0, int r1, int j0, int j1, float ratio) {
    if (r0 == 1) {
      for (int i = 1; i < r1; ++i) std::copy(rows[0] + j0, rows[0] + j1, rows[i] + j0);
      return;
    }
    std::copy(rows[r0 - 1] + j0, rows[r0 - 1] + j1, rows[r1 - 1] + j0);
    for (int i = r1 - 2; i >= 0; --i) {
      const Position p = positionOf(i, ratio, r0 - 2);
      blendLines(rows[i] + j0, rows[p.index] + j0, rows[p.index + 1] + j0, p.fraction, j1 - j0);
    }
  };
  enlarge(m, from, to,
          "void MatrixResize<T>::enlargementUsingBilinearInterpolation(PixelMatrix<T>&,const Vector<int>&,const "
          "Vector<int>&)",
          line, block);
}

template <class T>
void MatrixResize<T>::reduction(PixelMatrix<T>& m, const Vector<int>& from, const Vector<int>& to) {
  requireFit(m, from, to, from, -1, "void MatrixResize<T>::reduction(PixelMatrix<T>&,const Vector<int>&,const Vector<int>&)");
  int h = 0;
  if (lowPassFilteringEnabled) {
    h = int(std::floor(std::max(float(from[0]) / float(to[0]), float(from[1]) / float(to[1]))));
    SumFilter<T> box;
    box.setRadius(h);
    box.apply(m);
  }
  if (interpolationMode == BilinearInterpolation) reductionUsingBilinearInterpolation(m, from, to);
  else reductionUsingNearestInterpolation(m, from, to);
  keepTopLeft(m, to[0], to[1]);
  if (lowPassFilteringEnabled) m /= Maths::sqr(T(2 * h + 1));
}

template <class T>
void MatrixResize<T>::reductionUsingNearestInterpolation(PixelMatrix<T>& m, const Vector<int>& from,
                                                         const Vector<int>& to) {
  requireFit(m, from, to, from, -1,
             "void MatrixResize<T>::reductionUsingNearestInterpolation(PixelMatrix<T>&,const Vector<int>&,const "
             "Vector<int>&)");
  const int r0 = from[0], c0 = from[1], r1 = to[0], c1 = to[1];
  const std::vector<int> columns = positionsOf(c1, float(c0) / float(c1), c0 - 1).index;
  const std::vector<int> rows = positionsOf(r1, float(r0) / float(r1), r0 - 1).index;
  // Only the rows that the column pass reads are resampled along; each line is swept from its
  // start, and no source lies before the sample being written.
  for (int i = 0; i < r1; ++i) {
    if (c1 == c0 || (i > 0 && rows[i] == rows[i - 1])) continue;
    T* const x = m[rows[i]].data();
    for (int j = 0; j < c1; ++j) x[j] = x[columns[j]];
  }
  for (int i = 0; i < r1; ++i)
    if (rows[i] != i) std::copy_n(m[rows[i]].data(), c1, m[i].data());
}

template <class T>
void MatrixResize<T>::reductionUsingBilinearInterpolation(PixelMatrix<T>& m, const Vector<int>& from,
                                                          const Vector<int>& to) {
  requireFit(m, from, to, from, -1,
             "void MatrixResize<T>::reductionUsingBilinearInterpolation(PixelMatrix<T>&,const Vector<int>&,const "
             "Vector<int>&)");
  const int r0 = from[0], c0 = from[1], r1 = to[0], c1 = to[1];
  const float columnRatio = float(c0) / float(c1), rowRatio = float(r0) / float(r1);
  // The sample before a position is at most the last but one, so that the one after exists.
  const Positions columns = positionsOf(c1, columnRatio, c0 - 2), rows = positionsOf(r1, rowRatio, r0 - 2);
  const bool alongRows = columnRatio > 1, downColumns = rowRatio > 1;
  if (alongRows) {
    // Only the rows that the column pass reads; into a scratch line, since sources lie ahead.
    std::vector<bool> needed(std::size_t(r0), !downColumns);
    for (int i = 0; i < r1 && downColumns; ++i) needed[rows.index[i]] = needed[rows.index[i] + 1] = true;
    std::vector<T> line(static_cast<std::size_t>(c1));
    for (int i = 0; i < r0; ++i)
      if (needed[i]) {
        resampleLine(line.data(), m[i].data(), columns.index.data(), columns.fraction.data(), c1);
        std::copy_n(line.data(), c1, m[i].data());
      }
  }
  if (downColumns)
    for (int i = 0; i < r1; ++i)
      blendLines(m[i].data(), m[rows.index[i]].data(), m[rows.index[i] + 1].data(), rows.fraction[i], c1);
}

template <class T>
void MatrixResize<T>::mixedResize(PixelMatrix<T>& m, const Vector<int>& from, const Vector<int>& to) {
  requireFit(m, from, to, from, 0, "void MatrixResize<T>::mixedResize(PixelMatrix<T>&,const Vector<int>&,const Vector<int>&)");
  Vector<int> middle(2);
  middle[0] = std::min(from[0], to[0]);
  middle[1] = std::min(from[1], to[1]);
  for (const Vector<int>* target : {static_cast<const Vector<int>*>(&middle), &to}) {
    MatrixResize<T> step;
    step.setInterpolationMode(interpolationMode);
    step.setLowPassFilteringEnabled(lowPassFilteringEnabled);
    step.setSize(*target);
    step.apply(m);
  }
}

template <class T>
void MatrixResize<T>::halve(PixelMatrix<unsigned char>& m) {
  const int rows = m.getSize1() / 2, columns = m.getSize2() / 2;
  this->notifyStarted("");
  for (int r = 0; r < rows && !this->isCanceled(); ++r) {
    unsigned char* const out = m[r].data();
    const unsigned char* const a = m[2 * r].data();
    const unsigned char* const b = m[2 * r + 1].data();
    for (int c = 0; c < columns; ++c) out[c] = (unsigned char)((a[2 * c] + a[2 * c + 1] + b[2 * c] + b[2 * c + 1]) >> 2);
  }
  keepTopLeft(m, rows, columns);
  if (this->isCanceled()) this->notifyCanceled("");
  else this->notifyFinished("");
}

template class MatrixResize<float>;
template class MatrixResize<double>;
template class MatrixResize<long double>;
