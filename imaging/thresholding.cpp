#include "imaging/thresholding.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <vector>

#include "core/rangeerror.h"
#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "core/vectorclones.h"
#include "geometry/curve.h"

template <class T>
Thresholding<T>::Thresholding() : threshold(T(0)), foreground(T(255)), background(T(0)) {}

template <class T>
Thresholding<T>::~Thresholding() = default;

namespace {

template <class T>
VELLORA_VECTOR_CLONES void binariseRow(T* x, int n, T threshold, T low, T high) {
  for (int j = 0; j < n; ++j) x[j] = x[j] < threshold ? low : high;
}

}  // namespace

template <class T>
void Thresholding<T>::binarise(T* x, int n) const {
  binariseRow(x, n, threshold, lowValue(), highValue());
}

template <class T>
void Thresholding<T>::apply(PixelMatrix<T>& m) {
  const int rows = m.getSize1();
  this->notifyStarted("");
  for (int i = 0; i < rows; ++i) {
    binarise(m[i].data(), m.getSize2());
    this->notifyProgressed(i + 1, rows);
  }
  this->notifyFinished("");
}

template <class T>
void Thresholding<T>::apply(VoxelMatrix<T>& v) {
  const int rows = v.getSize1();
  this->notifyStarted("");
  for (int i = 0; i < rows; ++i) {
    for (int k = 0; k < v.getSize3(); ++k) binarise(v[k][i].data(), v.getSize2());
    this->notifyProgressed(i + 1, rows);
  }
  this->notifyFinished("");
}

template <class T>
void Thresholding<T>::levelSetMask(PixelMatrix<T>& m, T level) {
  for (int i = 0; i < m.getSize1(); ++i) {
    T* x = m[i].data();
    for (int j = 0; j < m.getSize2(); ++j) x[j] = x[j] == level ? foreground : background;
  }
}

template <class T>
void Thresholding<T>::levelSetMask(VoxelMatrix<T>& v, T level) {
  for (int k = 0; k < v.getSize3(); ++k) levelSetMask(v[k], level);
}

namespace {

// The flags of contours: an unsigned integer as wide as T (at most 64 bits), so that flags and
// elements take the same vector lanes.
template <class T>
using FlagOf = std::conditional_t<sizeof(T) == 1, std::uint8_t,
                                  std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>;

// flags[j] = whether columns j - 1, j and j + 1 of the row are all foreground, for the interior
// columns (the first and last stay clear).
template <class T>
VELLORA_VECTOR_CLONES void tripleFlags(const T* x, int n, T foreground, FlagOf<T>* flags) {
  const auto is = [foreground](T v) { return v == foreground ? FlagOf<T>(1) : FlagOf<T>(0); };
  for (int j = 1; j + 1 < n; ++j) flags[j] = is(x[j - 1]) & is(x[j]) & is(x[j + 1]);
}

// Interior pixels of the row whose three flags are set become the background.
template <class T>
VELLORA_VECTOR_CLONES void clearInterior(T* x, int n, const FlagOf<T>* above, const FlagOf<T>* current,
                                         const FlagOf<T>* below, T background) {
  for (int j = 1; j + 1 < n; ++j)
    if (above[j] & current[j] & below[j]) x[j] = background;
}

}  // namespace

// A pixel is cleared when the three rows' flags at its column are all set; the flags of the
// row above and of the current row are taken before those rows change.
template <class T>
void Thresholding<T>::contours(PixelMatrix<T>& m) const {
  const int rows = m.getSize1(), n = m.getSize2();
  if (rows < 3 || n < 3) return;
  std::vector<FlagOf<T>> above(n, 0), current(n, 0), below(n, 0);
  tripleFlags(m[0].data(), n, foreground, above.data());
  tripleFlags(m[1].data(), n, foreground, current.data());
  for (int i = 1; i + 1 < rows; ++i) {
    tripleFlags(m[i + 1].data(), n, foreground, below.data());
    clearInterior(m[i].data(), n, above.data(), current.data(), below.data(), background);
    std::swap(above, current);
    std::swap(current, below);
  }
}

namespace {

// Where the border following stands: a pixel and a heading, 0 towards the previous row, 1 the
// next row, 2 the next column, 3 the previous column.
struct TraceState {
  int row, column, heading;

  bool operator==(const TraceState& o) const {
    return row == o.row && column == o.column && heading == o.heading;
  }
  bool atPixel(const TraceState& o) const { return row == o.row && column == o.column; }
};

// For each heading, its three candidates in order (row and column offset, new heading), and
// the heading taken after a side without a foreground candidate.
constexpr int candidates[4][3][3] = {{{-1, 1, 2}, {-1, 0, 0}, {-1, -1, 0}},
                                     {{1, -1, 3}, {1, 0, 1}, {1, 1, 1}},
                                     {{1, 1, 1}, {0, 1, 2}, {-1, 1, 2}},
                                     {{-1, -1, 0}, {0, -1, 3}, {1, -1, 3}}};
constexpr int afterFailedSide[4] = {3, 2, 0, 1};

template <class T>
class BorderStep {
 public:
  BorderStep(const PixelMatrix<T>& m, T foreground)
      : rows(std::size_t(std::max(m.getSize1(), 0))), size1(m.getSize1()), size2(m.getSize2()),
        foreground(foreground) {
    for (int i = 0; i < size1; ++i) rows[i] = m[i].data();
  }

  // One step of the trace: the first foreground candidate of up to three sides, or a null step
  // that only turns. Returns the displacement. Off the matrix border every candidate lies
  // inside, so only the pixels of the border check theirs.
  std::pair<int, int> operator()(TraceState& s) const {
    const bool inner = s.row > 0 && s.row + 1 < size1 && s.column > 0 && s.column + 1 < size2;
    return inner ? follow<false>(s) : follow<true>(s);
  }

 private:
  template <bool Checked>
  std::pair<int, int> follow(TraceState& s) const {
    int heading = s.heading;
    for (int side = 0; side < 3; ++side) {
      for (const auto& c : candidates[heading])
        if (isForeground<Checked>(s.row + c[0], s.column + c[1])) {
          s = {s.row + c[0], s.column + c[1], c[2]};
          return {c[0], c[1]};
        }
      heading = afterFailedSide[heading];
    }
    s.heading = heading;
    return {0, 0};
  }

  template <bool Checked>
  bool isForeground(int r, int c) const {
    if constexpr (Checked)
      if (r < 0 || r >= size1 || c < 0 || c >= size2) return false;
    return rows[r][c] == foreground;
  }

  std::vector<const T*> rows;
  int size1, size2;
  T foreground;
};

// The number of steps of the trace from start: up to its first return to the start pixel or,
// when it never returns, up to the first state that comes round again, found by Brent's cycle
// search (the cycle's length, then where it begins). A return to the start pixel always comes
// first when there is one, since every state before the first repeat is new.
template <class Step>
long long traceLength(const Step& step, TraceState start) {
  TraceState tortoise = start, hare = start;
  step(hare);
  long long steps = 1, power = 1, cycle = 1;
  if (hare.atPixel(start)) return steps;
  while (!(tortoise == hare)) {
    if (power == cycle) {
      tortoise = hare;
      power *= 2;
      cycle = 0;
    }
    step(hare);
    ++steps;
    ++cycle;
    if (hare.atPixel(start)) return steps;
  }
  TraceState first = start, ahead = start;
  for (long long k = 0; k < cycle; ++k) step(ahead);
  long long lead = 0;
  for (; !(first == ahead); ++lead) {
    step(first);
    step(ahead);
  }
  return lead + cycle;
}

}  // namespace

template <class T>
void Thresholding<T>::extractCurve(Curve<int>& curve, int row, int column, const PixelMatrix<T>& m,
                                   int tolerance) const {
  const char* where =
      "void Thresholding<T>::extractCurve(Curve<int>&,int,int,const PixelMatrix<T>&,int) const";
  if (curve.getSpace() < 2) throwError<SizeError>(where, "The curve must have at least two dimensions");
  if (!m.contains(row, column)) throwError<RangeError>(where, "The start pixel lies outside the matrix");
  const BorderStep<T> step(m, foreground);
  const TraceState start{row, column, 1};
  const long long steps = traceLength(step, start);
  Vector<int> vertex(curve.getSpace());
  vertex.fill(0);
  vertex[0] = row;
  vertex[1] = column;
  curve.append(vertex);
  const auto moveLast = [&curve](int r, int c) {
    Vector<int>& last = curve[curve.getSize() - 1];
    last[0] = r;
    last[1] = c;
  };
  TraceState s = start;
  std::pair<int, int> previous{100, 100};
  for (long long k = 0; k < steps; ++k) {
    const std::pair<int, int> d = step(s);
    const bool home = s.atPixel(start);
    if (d == previous) {
      moveLast(s.row, s.column);
      continue;
    }
    if (tolerance > 0 && ((d.first == previous.first) != (d.second == previous.second))) {
      const Vector<int>& a = curve[curve.getSize() - 1];
      const Vector<int>& b = curve[curve.getSize() - 2];
      const std::int64_t cross =
          std::int64_t(a[0] - b[0]) * (s.column - b[1]) - std::int64_t(a[1] - b[1]) * (s.row - b[0]);
      if (std::llabs(cross) <= tolerance) {
        moveLast(s.row, s.column);
        previous = d;
        continue;
      }
    }
    if (home) break;
    vertex[0] = s.row;
    vertex[1] = s.column;
    curve.append(vertex);
    previous = d;
  }
}

template class Thresholding<char>;
template class Thresholding<unsigned char>;
template class Thresholding<int>;
template class Thresholding<float>;
template class Thresholding<double>;
template class Thresholding<long double>;
