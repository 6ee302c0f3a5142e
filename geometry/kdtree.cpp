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

// One query's walk of a tree (see KDTree for the arrays), D the space dimension when known at
// compile time, else 0. A node's subtree is visited as the child on q's side of the split, the
// other child, then the node itself, each vertex offered to the result. A subtree is passed
// over when the squared distance from q to its cell (summed in coordinate order from the
// squared offsets in `cell`, so never above the distance of a vertex in it) is not below the
// result's bound: it cannot hold a strictly nearer vertex, so the answers, ties included, are
// those of the plain split-plane test.
template <class T, int D, class Result>
struct Searcher {
  const int* branches;
  const T* coordinates;
  const int* slots;
  int space;
  const T* q;
  T* cell;
  Result& result;

  int dimension() const { return D > 0 ? D : space; }
  const T* vertex(int a) const { return coordinates + std::size_t(a) * dimension(); }

  void visit(int a, T cellDistance) {
    if (cellDistance >= result.bound()) return;
    const int branch = branches[a];
    if (branch >= 0) {
      const int k = branch >> 1;
      const int left = 2 * a + 1;
      const T offset = Ops<T>::sub(q[k], vertex(a)[k]);
      const T plane = Ops<T>::mul(offset, offset);
      if (offset < T(0)) {
        visit(left, cellDistance);
        if ((branch & 1) && result.bound() > plane) visitFar(left + 1, k, plane);
      } else {
        if (branch & 1) visit(left + 1, cellDistance);
        if (plane < result.bound()) visitFar(left, k, plane);
      }
    }
    offer(a);
  }

  void offer(int a) { result.offer(a, squaredDistance(vertex(a), dimension(), q), slots); }

  // The far child's cell lies beyond the split plane along k.
  void visitFar(int child, int k, T plane) {
    const T saved = cell[k];
    cell[k] = plane;
    T farDistance = T(0);
    for (int j = 0; j < dimension(); ++j) farDistance = Ops<T>::add(farDistance, cell[j]);
    visit(child, farDistance);
    cell[k] = saved;
  }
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
  space = shape->getSpace();
  vertices.setServer(*shape->getServer());
  vertices.setSize(n, false);
  rowSlots.resize(n);
  rowVectors.resize(n);
  rowCoordinates.resize(std::size_t(n) * space);
  int i = 0;
  for (VertexIterator<T> it(*shape); Vector<T>* v = it.current(); it++, ++i) {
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
  nodes.fill(-1);
  branches.assign(length, -1);
  points.assign(length, nullptr);
  offsets.assign(space, T(0));
  coordinates.assign(std::size_t(length) * space, T(0));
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
  std::copy_n(rowCoordinates.data() + std::size_t(r) * space, space,
              coordinates.data() + std::size_t(node) * space);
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
    std::nth_element(
        order.begin() + first, order.begin() + middle, order.begin() + last + 1, [&](int r, int s) {
          return before(coordinates[std::size_t(r) * d], coordinates[std::size_t(s) * d]);
        });
    place(a, middle);
    // Two rows or more always leave a left part, three or more a right one.
    if (count >= 2) branches[a] = 2 * axis + (count >= 3 ? 1 : 0);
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
  const auto run = [&](auto dimension) {
    Searcher<T, decltype(dimension)::value, Result> searcher{
        branches.data(), coordinates.data(), nodes.data(), space, q, offsets.data(), result};
    searcher.visit(0, T(0));
  };
  if (space == 2)
    run(std::integral_constant<int, 2>());
  else if (space == 3)
    run(std::integral_constant<int, 3>());
  else
    run(std::integral_constant<int, 0>());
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
  Best best{0, squaredDistance(coordinates.data(), space, q.data())};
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
