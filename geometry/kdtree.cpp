#include "geometry/kdtree.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// The squared distance of q from a vertex, summed over the coordinates in order.
template <class T>
T squaredDistance(const T* v, int d, const T* q) {
  T sum = T(0);
  for (int k = 0; k < d; ++k) {
    const T difference = Ops<T>::sub(v[k], q[k]);
    sum = Ops<T>::add(sum, Ops<T>::mul(difference, difference));
  }
  return sum;
}

// What a node record holds after its coordinates: the split axis (the space dimension for a
// leaf) and the node's index in the tree's arrays.
struct NodeMeta {
  int axis;
  int node;
};

// The elements of a node record: the smallest power of two that holds the coordinates and
// the meta data, so that an aligned record lies in one cache line.
template <class T>
constexpr int recordStride(int space) {
  const int meta = int((sizeof(NodeMeta) + sizeof(T) - 1) / sizeof(T));
  int stride = 1;
  while (stride < space + meta) stride *= 2;
  return stride;
}

// The meta data lives in the bytes of the elements after the coordinates.
template <class T>
NodeMeta metaOf(const T* element) {
  NodeMeta meta;
  std::memcpy(&meta, element, sizeof meta);
  return meta;
}

template <class T>
void setMeta(T* element, NodeMeta meta) {
  std::memcpy(element, &meta, sizeof meta);
}

// Calls run with the space dimension as a compile-time constant for the plane and for space,
// else with 0.
template <class Run>
void forSpace(int space, Run run) {
  if (space == 2)
    run(std::integral_constant<int, 2>());
  else if (space == 3)
    run(std::integral_constant<int, 3>());
  else
    run(std::integral_constant<int, 0>());
}

// One query's walk of a tree (see KDTree for the records), D the space dimension when known at
// compile time, else 0. A subtree of `count` vertices is a block of records, its root first,
// then the left subtree of count / 2 vertices, then the right one. It is visited as the child
// on q's side of the split, the other child, then the node itself, each vertex offered to the
// result. A subtree is passed over when the squared distance from q to its cell (summed in
// coordinate order from the squared offsets in `cell`, so never above the distance of a vertex
// in it) is not below the result's bound: it cannot hold a strictly nearer vertex, so the
// answers, ties included, are those of the plain split-plane test.
template <class T, int D, class Result>
struct Searcher {
  const T* records;
  const int* slots;
  int space;
  int stride;
  const T* q;
  T* cell;
  Result& result;

  int dimension() const { return D > 0 ? D : space; }
  const T* record(int p) const {
    return records + std::size_t(p) * (D > 0 ? recordStride<T>(D) : stride);
  }

  void visit(int p, int count, T cellDistance) {
    if (cellDistance >= result.bound()) return;
    const T* v = record(p);
    // The right child's record is known before this one arrives: fetch it meanwhile.
    if (count >= 3) __builtin_prefetch(record(p + 1 + count / 2));
    const T distance = squaredDistance(v, dimension(), q);
    const NodeMeta meta = metaOf(v + dimension());
    if (count >= 2) {
      const int k = meta.axis;
      const int leftCount = count / 2;
      const int rightCount = count - 1 - leftCount;
      const int left = p + 1;
      const int right = left + leftCount;
      const T offset = Ops<T>::sub(q[k], v[k]);
      const T plane = Ops<T>::mul(offset, offset);
      if (offset < T(0)) {
        visit(left, leftCount, cellDistance);
        if (rightCount > 0 && result.bound() > plane) visitFar(right, rightCount, k, plane);
      } else {
        if (rightCount > 0) visit(right, rightCount, cellDistance);
        if (plane < result.bound()) visitFar(left, leftCount, k, plane);
      }
    }
    result.offer(meta.node, distance, slots);
  }

  // The far child's cell lies beyond the split plane along k.
  void visitFar(int child, int count, int k, T plane) {
    const T saved = cell[k];
    cell[k] = plane;
    T farDistance = T(0);
    for (int j = 0; j < dimension(); ++j) farDistance = Ops<T>::add(farDistance, cell[j]);
    visit(child, count, farDistance);
    cell[k] = saved;
  }
};

// A work row of the construction: the coordinates of a vertex (held for a compile-time
// dimension, else pointed at in the pool), its slot and its pool vector.
template <class T, int D>
struct Row {
  T x[D];
  int slot;
  const Vector<T>* vector;
  const T* data() const { return x; }
  static Row of(const Vector<T>& v, int slot) {
    Row result;
    std::copy_n(v.data(), D, result.x);
    result.slot = slot;
    result.vector = &v;
    return result;
  }
};

template <class T>
struct Row<T, 0> {
  const T* x;
  int slot;
  const Vector<T>* vector;
  const T* data() const { return x; }
  static Row of(const Vector<T>& v, int slot) { return {v.data(), slot, &v}; }
};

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
  const int d = shape->getSpace();
  vertices.setServer(*shape->getServer());
  vertices.setSize(n, false);
  rowSlots.resize(n);
  rowVectors.resize(n);
  int i = 0;
  for (VertexIterator<T> it(*shape); Vector<T>* v = it.current(); it++, ++i) {
    if (i == n) break;
    if (v->getSize() < d)
      throwError<SizeError>("void KDTree<T>::build()",
                            "A vertex has fewer coordinates than the space dimension");
    rowSlots[i] = it.currentServerIndex();
    rowVectors[i] = v;
    vertices.setIndex(i, rowSlots[i]);
  }
}

template <class T>
void KDTree<T>::build() {
  const char* where = "void KDTree<T>::build()";
  if (!shape) throwError<UsageError>(where, "No shape to build the tree on");
  if (shape->getSize() == 0 || !shape->getServer())
    throwError<UsageError>(where, "The shape is empty");
  initSortMatrix();
  space = shape->getSpace();
  const int n = int(rowSlots.size());
  const int length = treeLength(n);
  nodes.setSize(length);
  nodes.fill(-1);
  points.assign(length, nullptr);
  offsets.assign(space, T(0));
  // A line's worth of spare elements to align the records.
  stride = recordStride<T>(space);
  constexpr std::size_t line = 64;
  recordStorage.assign(std::size_t(n) * stride + line / sizeof(T), T(0));
  const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(recordStorage.data()) % line;
  records = recordStorage.data() + (line - misalignment) % line / sizeof(T);
  forSpace(space, [&](auto dimension) {
    using WorkRow = Row<T, decltype(dimension)::value>;
    std::vector<WorkRow> rows(n);
    for (int r = 0; r < n; ++r) rows[r] = WorkRow::of(*rowVectors[r], rowSlots[r]);
    rbuild(rows.data(), 0, 0, 0, n - 1);
  });
  count = n;
  rowSlots = {};
  rowVectors = {};
}

template <class T>
template <class Row>
void KDTree<T>::place(int node, int position, const Row& row, int axis) {
  nodes[node] = row.slot;
  points[node] = row.vector;
  T* r = records + std::size_t(position) * stride;
  std::copy_n(row.data(), space, r);
  setMeta(r + space, {axis, node});
}

template <class T>
template <class Row>
int KDTree<T>::maxExtensionAxis(const Row* rows, int first, int last) const {
  int axis = 0;
  T widest = T(0);
  for (int k = 0; k < space; ++k) {
    T low = rows[first].data()[k];
    T high = low;
    for (int row = first + 1; row <= last; ++row) {
      const T x = rows[row].data()[k];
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
template <class Row>
void KDTree<T>::rbuild(Row* rows, int a, int position, int first, int last) {
  for (;;) {
    const int count = last - first + 1;
    const int axis = maxExtensionAxis(rows, first, last);
    const int middle = first + count / 2;
    std::nth_element(
        rows + first, rows + middle, rows + last + 1,
        [axis](const Row& r, const Row& s) { return before(r.data()[axis], s.data()[axis]); });
    // Two rows or more always leave a left part, three or more a right one.
    place(a, position, rows[middle], count >= 2 ? axis : space);
    if (middle - first >= 2)
      rbuild(rows, 2 * a + 1, position + 1, first, middle - 1);
    else if (middle - first == 1)
      place(2 * a + 1, position + 1, rows[first], space);
    position += 1 + middle - first;
    if (last == middle) return;
    if (last == middle + 1) {
      place(2 * a + 2, position, rows[last], space);
      return;
    }
    a = 2 * a + 2;
    first = middle + 1;
  }
}

template <class T>
void KDTree<T>::KBest::offer(int a, T d, const int* nodeSlots) {
  if (!(d < distances.back())) return;
  // After every filled entry not farther than this one; the last entry falls off.
  std::size_t at = 0;
  while (at < slots.size() && slots[at] >= 0 && distances[at] <= d) ++at;
  slots.insert(slots.begin() + at, nodeSlots[a]);
  distances.insert(distances.begin() + at, d);
  slots.pop_back();
  distances.pop_back();
}

template <class T>
template <class Result>
void KDTree<T>::searchFromRoot(const T* q, Result& result) const {
  std::fill(offsets.begin(), offsets.end(), T(0));
  forSpace(space, [&](auto dimension) {
    Searcher<T, decltype(dimension)::value, Result> searcher{
        records, nodes.data(), space, stride, q, offsets.data(), result};
    searcher.visit(0, count, T(0));
  });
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
  Best best{0, squaredDistance(records, space, q.data())};
  searchFromRoot(q.data(), best);
  return *points[best.node];
}

template <class T>
void KDTree<T>::nearestVertices(Vertices<T>& result, const Vector<T>& q, int k) {
  requireQuery(q, "void KDTree<T>::nearestVertices(Vertices<T>&,const Vector<T>&,int)");
  const int wanted = std::max(k, 0);
  KBest best{std::vector<int>(wanted, -1), std::vector<T>(wanted, std::numeric_limits<T>::max())};
  if (wanted > 0) searchFromRoot(q.data(), best);
  const int found = int(std::find(best.slots.begin(), best.slots.end(), -1) - best.slots.begin());
  result.setServer(*vertices.getServer());
  result.setSize(found, false);
  for (int i = 0; i < found; ++i) result.setIndex(i, best.slots[i]);
}

#define VELLORA_KD_TREE(T) template class KDTree<T>;
VELLORA_FOR_EACH_COORDINATE_TYPE(VELLORA_KD_TREE)
#undef VELLORA_KD_TREE
