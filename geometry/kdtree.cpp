#include "geometry/kdtree.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "core/usageerror.h"
#include "geometry/vertexiterator.h"
#include "geometry/vertexstack.h"

namespace {

template <class T>
using Ops = ElementArithmetic<T>;

// Ascending coordinates with NaN after every number, a strict weak order for the partition.
template <class T>
bool before(T x, T y) {
  if constexpr (std::is_floating_point_v<T>)
    return x < y || (std::isnan(y) && !std::isnan(x));
  else
    return x < y;
}

// 2^(floor(log2(n + 1)) + 1) - 1 nodes hold every node that the construction places.
int treeLength(int n) {
  int length = 1;
  while (length <= n) length = 2 * length + 1;
  return length;
}

}  // namespace

template <class T>
void KDTree<T>::setShape(Shape<T>& candidate) {
  const char* where = "void KDTree<T>::setShape(Shape<T>&)";
  if (candidate.getSize() == 0) throwError<UsageError>(where, "The shape is empty");
  const VertexServer<T>* pool = candidate.getServer();
  if (candidate.isComposite()) {
    const auto* stack = dynamic_cast<const VertexStack<T>*>(&candidate);
    if (!stack) throwError<UsageError>(where, "The shape is not a vertex stack");
    // The tree builds on the stack's own pool: every level that names a slot must hold it.
    for (int k = 0; k < stack->getHeight(); ++k)
      if ((*stack)[k].getNumVertices() > 0 && (*stack)[k].getServer() != pool)
        throwError<UsageError>(where, "The shape is indexed on several servers");
  }
  if (!pool) throwError<UsageError>(where, "The shape has no vertex pool");
  shape = &candidate;
}

template <class T>
void KDTree<T>::initSortMatrix() {
  const int n = shape->getSize();
  space = shape->getSpace();
  vertices.setServer(*shape->getServer());
  vertices.setSize(n, false);
  rowSlots.resize(n);
  rowVectors.resize(n);
  rowCoordinates.resize(std::size_t(n) * space);
  int i = 0;
  for (VertexIterator<T> it(*shape); Vector<T>* v = it.current() ; it++, ++i) {
    if (i == n) break;
    if (v->getSize() < space)
      throwError<SizeError>("void KDTree<T>::build()",
                            "A vertex has fewer coordinates than the space dimension");
    rowSlots[i] = it.currentServerIndex();
    rowVectors[i] = v;
    vertices.setIndex(i, rowSlots[i]);
    std::copy_n(v->data(), space, rowCoordinates.data() + std::size_t(i) * space);
  }
  order.resize(n);
  for (int r = 0; r < n; ++r) order[r] = r;
}

template <class T>
void KDTree<T>::build() {
  const char* where = "void KDTree<T>::build()";
  if (!shape) throwError<UsageError>(where, "No shape to build the tree on");
  if (shape->getSize() == 0 || !shape->getServer())
    throwError<UsageError>(where, "The shape is empty");
  initSortMatrix();
  const int n = int(order.size());
  const int length = treeLength(n);
  nodes.setSize(length);
  axes.setSize(length);
  nodes.fill(-1);
  axes.fill(space);
  points.assign(length, nullptr);
  rbuild(0, 0, n - 1);
  rowSlots = {};
  rowCoordinates = {};
  rowVectors = {};
  order = {};
}

template <class T>
void KDTree<T>::place(int node, int row) {
  const int r = order[row];
  nodes[node] = rowSlots[r];
  points[node] = rowVectors[r];
}

template <class T>
int KDTree<T>::maxExtensionAxis(int first, int last) const {
  int axis = 0;
  T widest = T(0);
  for (int k = 0; k < space; ++k) {
    T low = rowCoordinates[std::size_t(order[first]) * space + k];
    T high = low;
    for (int row = first + 1; row <= last; ++row) {
      const T x = rowCoordinates[std::size_t(order[row]) * space + k];
      if (x > high)
        high = x;
      else if (x < low)
        low = x;
    }
    const T extent = Ops<T>::sub(high, low);
    if (k == 0 || extent > widest) {
      widest = extent;
      axis = k;
    }
  }
  return axis;
}

template <class T>
void KDTree<T>::rbuild(int a, int first, int last) {
  for (;;) {
    const int count = last - first + 1;
    const int axis = maxExtensionAxis(first, last);
    const int middle = first + count / 2;
    const T* coordinates = rowCoordinates.data() + axis;
    const int d = space;
    std::nth_element(order.begin() + first, order.begin() + middle, order.begin() + last + 1,
                     [&](int r, int s) {
                       return before(coordinates[std::size_t(r) * d],
                                     coordinates[std::size_t(s) * d]);
                     });
    place(a, middle);
    axes[a] = axis;
    if (middle - first >= 2)
      rbuild(2 * a + 1, first, middle - 1);
    else if (middle - first == 1)
      place(2 * a + 1, first);
    if (last == middle) return;
    if (last == middle + 1) {
      place(2 * a + 2, last);
      return;
    }
    a = 2 * a + 2;
    first = middle + 1;
  }
}

template <class T>
T KDTree<T>::squaredDistance(int node, const T* q) const {
  const T* v = points[node]->data();
  T sum = T(0);
  for (int k = 0; k < space; ++k) {
    const T d = Ops<T>::sub(v[k], q[k]);
    sum = Ops<T>::add(sum, Ops<T>::mul(d, d));
  }
  return sum;
}

template <class T>
void KDTree<T>::nearestNeighbour(int a, const T* q, Best& best) const {
  const int k = axes[a];
  const int left = 2 * a + 1;
  if (k < space && nodes[left] != -1) {
    const int right = left + 1;
    const bool hasRight = nodes[right] != -1;
    const T d = Ops<T>::sub(q[k], points[a]->data()[k]);
    const T plane = Ops<T>::mul(d, d);
    if (d < T(0)) {
      nearestNeighbour(left, q, best);
      if (hasRight && best.distance > plane) nearestNeighbour(right, q, best);
    } else {
      if (hasRight) nearestNeighbour(right, q, best);
      if (plane < best.distance) nearestNeighbour(left, q, best);
    }
  }
  const T distance = squaredDistance(a, q);
  if (distance < best.distance) best = {a, distance};
}

template <class T>
void KDTree<T>::kNearestNeighbours(int a, const T* q, KBest& best) const {
  const int k = axes[a];
  const int left = 2 * a + 1;
  if (k < space && nodes[left] != -1) {
    const int right = left + 1;
    const bool hasRight = nodes[right] != -1;
    const T d = Ops<T>::sub(q[k], points[a]->data()[k]);
    const T plane = Ops<T>::mul(d, d);
    if (d < T(0)) {
      kNearestNeighbours(left, q, best);
      if (hasRight && best.distances.back() > plane) kNearestNeighbours(right, q, best);
    } else {
      if (hasRight) kNearestNeighbours(right, q, best);
      if (plane < best.distances.back()) kNearestNeighbours(left, q, best);
    }
  }
  const T distance = squaredDistance(a, q);
  if (!(distance < best.distances.back())) return;
  // After every filled entry not farther than this one; the last entry falls off.
  std::size_t at = 0;
  while (at < best.slots.size() && best.slots[at] >= 0 && best.distances[at] <= distance) ++at;
  best.slots.insert(best.slots.begin() + at, nodes[a]);
  best.distances.insert(best.distances.begin() + at, distance);
  best.slots.pop_back();
  best.distances.pop_back();
}

template <class T>
void KDTree<T>::requireQuery(const Vector<T>& q, const char* where) const {
  if (points.empty()) throwError<UsageError>(where, "The tree is not built");
  if (q.getSize() != space)
    throwError<SizeError>("T Vector<T>::sdistance(const Vector&) const",
                          "The two vectors have different sizes");
}

template <class T>
const Vector<T>& KDTree<T>::nearestVertex(const Vector<T>& q) const {
  requireQuery(q, "const Vector<T>& KDTree<T>::nearestVertex(const Vector<T>&) const");
  Best best{0, squaredDistance(0, q.data())};
  nearestNeighbour(0, q.data(), best);
  return *points[best.node];
}

template <class T>
void KDTree<T>::nearestVertices(Vertices<T>& result, const Vector<T>& q, int k) {
  requireQuery(q, "void KDTree<T>::nearestVertices(Vertices<T>&,const Vector<T>&,int)");
  const int wanted = std::max(k, 0);
  KBest best{std::vector<int>(wanted, -1),
             std::vector<T>(wanted, std::numeric_limits<T>::max())};
  if (wanted > 0) kNearestNeighbours(0, q.data(), best);
  const int found =
      int(std::find(best.slots.begin(), best.slots.end(), -1) - best.slots.begin());
  result.setServer(*vertices.getServer());
  result.setSize(found, false);
  for (int i = 0; i < found; ++i) result.setIndex(i, best.slots[i]);
}

#define VELLORA_KD_TREE(T) template class KDTree<T>;
VELLORA_FOR_EACH_COORDINATE_TYPE(VELLORA_KD_TREE)
#undef VELLORA_KD_TREE
