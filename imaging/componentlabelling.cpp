/*
 * Labels connected components by runs of non-zero elements rather than element by element.
 * labelRow finds the runs of a row, joins them to overlapping runs of rows scanned before and
 * records equal labels in a union-find table. After the scan, resolve turns the table into final
 * numbers and writeRow stores them. A completed scan has only read the elements, so the range
 * check before writing can still refuse and leave them unchanged. start has to come first, since
 * labels index the table and spans index the run list.
 */
#include "imaging/componentlabelling.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <type_traits>

#include "core/rangeerror.h"
#include "core/throwerror.h"

template <class T>
ComponentLabelling<T>::ComponentLabelling() = default;

template <class T>
ComponentLabelling<T>::~ComponentLabelling() = default;

template <class T>
int ComponentLabelling<T>::maxLabel() {
  // Beyond 2^24 a float no longer holds every integer, so different labels could round to the same
  // value.
  if constexpr (std::is_same_v<T, float>) return 1 << 24;
  else if constexpr (sizeof(T) < sizeof(int)) return int(std::numeric_limits<T>::max());
  else return INT_MAX;
}

template <class T>
int ComponentLabelling<T>::newLabel() {
  // From start until resolve the table has numLabels + 1 entries, so the pushed value equals its
  // own index, which marks a root.
  equivTable.push_back(++numLabels);
  return numLabels;
}

template <class T>
int ComponentLabelling<T>::root(int label) {
  while (equivTable[label] != label) {
    // Links the label to its grandparent: with 5 -> 4 -> 2 -> 1, root(5) sets 5 -> 2, steps to 2
    // and returns 1.
    equivTable[label] = equivTable[equivTable[label]];
    label = equivTable[label];
  }
  return label;
}

template <class T>
int ComponentLabelling<T>::merge(int a, int b) {
  const int ra = root(a), rb = root(b);
  // Keeping the smaller root on top is what lets resolve work in one ascending pass. Equal roots
  // fall through to the last line, which rewrites the root with its own value.
  if (ra < rb) return equivTable[rb] = ra;
  return equivTable[ra] = rb;
}

template <class T>
typename ComponentLabelling<T>::Span ComponentLabelling<T>::labelRow(const T* x, int n, Span above, Span behind) {
  // The columns where the row changes between zero and non-zero, without a branch per element:
  // run starts and ends alternate.
  edges.resize(std::size_t(n) + 1);
  int count = 0;
  bool inside = false;
  for (int j = 0; j < n; ++j) {
    const bool foreground = x[j] != T(0);
    // The column is written each time but kept only when count advances. The row 0 5 5 0 7 gives
    // edges 1, 3, 4 and the closing 5, hence runs [1, 3) and [4, 5).
    edges[count] = j;
    count += foreground != inside;
    inside = foreground;
  }
  if (inside) edges[count++] = n;
  const std::size_t first = runs.size();
  for (int e = 0; e < count; e += 2) runs.push_back({edges[e], edges[e + 1], 0});
  for (std::size_t i = first; i < runs.size(); ++i) {
    // above and behind are this call's own copies: join moves their begin forward from run to run,
    // while the caller's spans stay whole for writeRow.
    join(runs[i], above);
    join(runs[i], behind);
    if (runs[i].label == 0) runs[i].label = newLabel();
  }
  return {first, runs.size()};
}

template <class T>
void ComponentLabelling<T>::join(Run& run, Span& touching) {
  // Runs of two rows touch when their column ranges overlap; both lists are in column order, so
  // the runs that end before this one are passed for good.
  while (touching.begin < touching.end && runs[touching.begin].end <= run.begin) ++touching.begin;
  // A separate index is used because one touching run can overlap several runs of this row. Ranges
  // that merely meet, such as [0, 3) and [3, 5), do not overlap, so diagonal contact does not
  // connect.
  for (std::size_t t = touching.begin; t < touching.end && runs[t].begin < run.end; ++t)
    run.label = run.label == 0 ? runs[t].label : merge(run.label, runs[t].label);
}

template <class T>
void ComponentLabelling<T>::writeRow(T* x, int n, Span span, bool resolved) const {
  int j = 0;
  for (std::size_t k = span.begin; k < span.end; ++k) {
    const Run& run = runs[k];
    if (resolved) std::fill(x + j, x + run.begin, T(0));
    std::fill(x + run.begin, x + run.end, T(resolved ? equivTable[run.label] : run.label));
    j = run.end;
  }
  if (resolved) std::fill(x + j, x + n, T(0));
}

template <class T>
void ComponentLabelling<T>::start() {
  // Entry 0 is a placeholder, which leaves label 0 free to mean a run without a label yet.
  equivTable.assign(1, 0);
  numLabels = 0;
  runs.clear();
  this->notifyStarted("");
}

template <class T>
void ComponentLabelling<T>::resolve() {
  // A parent is smaller than its child, so it already has its final number when the child is
  // reached. Parents 1, 1, 3 for labels 1, 2, 3 become 1, 1, 2, and numLabels drops to 2.
  int nonRoots = 0;
  for (int i = 1; i <= numLabels; ++i) {
    if (equivTable[i] == i) {
      equivTable[i] = i - nonRoots;
    } else {
      equivTable[i] = equivTable[equivTable[i]];
      ++nonRoots;
    }
  }
  numLabels -= nonRoots;
}

template <class T>
void ComponentLabelling<T>::apply(PixelMatrix<T>& m) {
  const int rows = m.getSize1(), columns = m.getSize2();
  start();
  std::vector<Span> spans(std::size_t(std::max(rows, 0)));
  for (int i = 0; i < rows; ++i) spans[i] = labelRow(m[i].data(), columns, i > 0 ? spans[i - 1] : Span(), Span());
  resolve();
  if (numLabels > maxLabel()) {
    // Reset so that getNumLabels does not report components that were not written.
    numLabels = 0;
    throwError<RangeError>("void ComponentLabelling<T>::apply(PixelMatrix<T>&)",
                           "There are more components than the element type can number");
  }
  for (int i = 0; i < rows; ++i) writeRow(m[i].data(), columns, spans[i], true);
  this->notifyFinished("");
}

template <class T>
void ComponentLabelling<T>::apply(VoxelMatrix<T>& v) {
  const char* where = "void ComponentLabelling<T>::apply(VoxelMatrix<T>&)";
  const int rows = std::max(v.getSize1(), 0), columns = v.getSize2(), planes = std::max(v.getSize3(), 0);
  start();
  // The runs of row r of plane p, in the scan order: plane 0 row by row, then row 0 of every
  // later plane, then the other rows of every later plane, plane by plane.
  std::vector<Span> spans(std::size_t(rows) * planes);
  const auto at = [&](int r, int p) -> Span& { return spans[std::size_t(p) * rows + r]; };
  const auto row = [&](int r, int p) { return v[p][r].data(); };
  // A cancel leaves the provisional labels of the rows scanned so far, and the other rows as
  // they were.
  const auto canceled = [&] {
    const bool fits = numLabels <= maxLabel();
    // Rows not yet scanned have an empty span, for which writeRow writes nothing in provisional
    // mode.
    for (int p = 0; p < planes && fits; ++p)
      for (int r = 0; r < rows; ++r) writeRow(row(r, p), columns, at(r, p), false);
    this->notifyCanceled("");
    if (!fits) throwError<RangeError>(where, "There are more provisional labels than the element type can number");
  };
  for (int p = 0; p < planes; ++p) {
    if (p == 0) {
      for (int r = 0; r < rows; ++r) at(r, 0) = labelRow(row(r, 0), columns, r > 0 ? at(r - 1, 0) : Span(), Span());
    } else {
      for (int r = 1; r < rows; ++r) at(r, p) = labelRow(row(r, p), columns, at(r - 1, p), at(r, p - 1));
    }
    this->notifyProgressed(p + 1, planes);
    if (this->isCanceled()) return canceled();
    // Row 0 of the later planes is scanned after the first cancel check, so a cancel at step one
    // leaves those planes untouched.
    if (p == 0 && rows > 0)
      for (int q = 1; q < planes; ++q) at(0, q) = labelRow(row(0, q), columns, Span(), at(0, q - 1));
  }
  resolve();
  // The merged count is tested here, so a volume may use more provisional labels than an element
  // holds and still succeed.
  if (numLabels > maxLabel()) {
    numLabels = 0;
    throwError<RangeError>(where, "There are more components than the element type can number");
  }
  for (int p = 0; p < planes; ++p)
    for (int r = 0; r < rows; ++r) writeRow(row(r, p), columns, at(r, p), true);
  this->notifyFinished("");
}

#define INSTANTIATE(T) template class ComponentLabelling<T>;
VELLORA_FOR_EACH_VOXEL_TYPE(INSTANTIATE)
