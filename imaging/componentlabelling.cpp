#include "imaging/componentlabelling.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <type_traits>

#include "core/programerror.h"
#include "core/rangeerror.h"
#include "core/throwerror.h"

template <class T>
ComponentLabelling<T>::ComponentLabelling() = default;

template <class T>
ComponentLabelling<T>::~ComponentLabelling() = default;

template <class T>
int ComponentLabelling<T>::maxLabel() {
  if constexpr (std::is_same_v<T, float>) return 1 << 24;
  else if constexpr (sizeof(T) < sizeof(int)) return int(std::numeric_limits<T>::max());
  else return INT_MAX;
}

template <class T>
int ComponentLabelling<T>::newLabel() {
  equivTable.push_back(++numLabels);
  return numLabels;
}

template <class T>
int ComponentLabelling<T>::root(int label) {
  while (equivTable[label] != label) {
    equivTable[label] = equivTable[equivTable[label]];
    label = equivTable[label];
  }
  return label;
}

template <class T>
int ComponentLabelling<T>::merge(int a, int b) {
  const int ra = root(a), rb = root(b);
  if (ra < rb) return equivTable[rb] = ra;
  return equivTable[ra] = rb;
}

template <class T>
void ComponentLabelling<T>::labelRow(const T* x, int n, std::size_t above) {
  // The columns where the row changes between zero and non-zero, without a branch per element:
  // run starts and ends alternate.
  edges.resize(std::size_t(n) + 1);
  int count = 0;
  bool inside = false;
  for (int j = 0; j < n; ++j) {
    const bool foreground = x[j] != T(0);
    edges[count] = j;
    count += foreground != inside;
    inside = foreground;
  }
  if (inside) edges[count++] = n;
  const std::size_t first = runs.size();
  for (int e = 0; e < count; e += 2) runs.push_back({edges[e], edges[e + 1], 0});
  // Runs of two rows touch when their column ranges overlap; both lists are in column order.
  std::size_t k = above;
  for (std::size_t i = first; i < runs.size(); ++i) {
    Run& run = runs[i];
    while (k < first && runs[k].end <= run.begin) ++k;
    for (std::size_t t = k; t < first && runs[t].begin < run.end; ++t)
      run.label = run.label == 0 ? runs[t].label : merge(run.label, runs[t].label);
    if (run.label == 0) run.label = newLabel();
  }
}

template <class T>
void ComponentLabelling<T>::resolve() {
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
  equivTable.assign(1, 0);
  numLabels = 0;
  runs.clear();
  this->notifyStarted("");
  std::vector<std::size_t> rowStart(std::size_t(std::max(rows, 0)) + 1, 0);
  for (int i = 0; i < rows; ++i) {
    rowStart[i] = runs.size();
    labelRow(m[i].data(), columns, i > 0 ? rowStart[i - 1] : rowStart[i]);
  }
  rowStart[std::max(rows, 0)] = runs.size();
  resolve();
  if (numLabels > maxLabel()) {
    numLabels = 0;
    throwError<RangeError>("void ComponentLabelling<T>::apply(PixelMatrix<T>&)",
                           "There are more components than the element type can number");
  }
  for (int i = 0; i < rows; ++i) {
    T* x = m[i].data();
    int j = 0;
    for (std::size_t k = rowStart[i]; k < rowStart[i + 1]; ++k) {
      std::fill(x + j, x + runs[k].begin, T(0));
      std::fill(x + runs[k].begin, x + runs[k].end, T(equivTable[runs[k].label]));
      j = runs[k].end;
    }
    std::fill(x + j, x + columns, T(0));
  }
  this->notifyFinished("");
}

template <class T>
void ComponentLabelling<T>::apply(VoxelMatrix<T>&) {
  throwError<ProgramError>("void ComponentLabelling<T>::apply(VoxelMatrix<T>&)",
                           "The voxel labelling is not available");
}

template class ComponentLabelling<char>;
template class ComponentLabelling<unsigned char>;
template class ComponentLabelling<short>;
template class ComponentLabelling<unsigned short>;
template class ComponentLabelling<int>;
template class ComponentLabelling<unsigned int>;
template class ComponentLabelling<float>;
template class ComponentLabelling<double>;
template class ComponentLabelling<long double>;
