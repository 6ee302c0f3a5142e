/*
 * Implements open and closed vertex chains: walking their edges, measuring and orienting them,
 * testing crossings and containment in a projected plane, joining, cutting and resampling.
 * Crossing queries project the edges on two axes, sort their boxes and sweep them, so the edge
 * test runs only on pairs whose boxes overlap. One form of split takes its cuts from those
 * crossings. The closure flag decides whether the edge from the last vertex back to vertex 0 takes
 * part. Integer coordinates take separate compile-time branches, with wide sums for areas and a
 * refusal where a square root is needed.
 */
#include "geometry/curve.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <type_traits>

#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "core/typeerror.h"
#include "geometry/curveresampling.h"
#include "geometry/edge.h"

namespace {

// Exact for int (32-bit differences multiply beyond 64 bits), T otherwise.
template <class T>
using Exact = std::conditional_t<std::is_integral_v<T>, __int128, T>;

// The shoelace accumulator: exact for int, double for float, T otherwise.
template <class T>
using AreaSum = std::conditional_t<std::is_integral_v<T>, __int128,
                                   std::conditional_t<std::is_same_v<T, float>, double, T>>;

template <class T>
using Projection = typename Edge<T>::Projection;

// The projected box of one edge.
template <class T>
struct Box {
  T lowA, highA, lowB, highB;
  // The edge's number in the curve, kept because sorting the boxes loses their original order.
  int edge;
};

// A curve's edges projected on two axes, with their boxes sorted by the lower coordinate a.
// Edges with a coordinate that is not a number meet nothing and have no box.
template <class T>
struct ProjectedEdges {
  ProjectedEdges(const Curve<T>& curve, int a, int b) {
    const int n = curve.getNumVertices();
    const int count = curve.getNumEdges();
    edges.reserve(count);
    boxes.reserve(count);
    for (int k = 0; k < count; ++k) {
      const Projection<T> e = Edge<T>::project(curve[k], curve[k + 1 < n ? k + 1 : 0], a, b);
      edges.push_back(e);
      // Only a NaN differs from itself. Such a box must stay out because NaN comparisons would
      // break the ordering std::sort requires. The edge itself is already stored, so positions in
      // edges still equal edge numbers.
      if (e.x0 != e.x0 || e.x1 != e.x1 || e.y0 != e.y0 || e.y1 != e.y1) continue;
      boxes.push_back({std::min(e.x0, e.x1), std::max(e.x0, e.x1), std::min(e.y0, e.y1),
                       std::max(e.y0, e.y1), k});
    }
    std::sort(boxes.begin(), boxes.end(),
              [](const Box<T>& u, const Box<T>& v) { return u.lowA < v.lowA; });
  }

  // Indexed by edge number, so it must keep an entry even for an edge without a box.
  std::vector<Projection<T>> edges;
  std::vector<Box<T>> boxes;
};

// Drops the boxes that end before coordinate a = x.
template <class T>
void expire(std::vector<const Box<T>*>& active, T x) {
  // The comparison is strict so that a box ending exactly at x survives: a box over [0, 2] still
  // pairs with one starting at 2.
  active.erase(std::remove_if(active.begin(), active.end(),
                              [x](const Box<T>* box) { return box->highA < x; }),
               active.end());
}

template <class T>
bool overlapOnB(const Box<T>& u, const Box<T>& v) {
  return u.lowB <= v.highB && v.lowB <= u.highB;
}

// Calls visit(i, j) for each pair of edges, i of the first list and j of the second, whose boxes
// overlap (touching counts), sweeping along axis a; edges whose boxes are apart cannot meet.
// Stops when visit returns true and says whether it did.
template <class T, class Visit>
bool overlappingPairs(const std::vector<Box<T>>& first, const std::vector<Box<T>>& second,
                      Visit visit) {
  // One list of still open boxes per side. The pointers refer into the callers' vectors, which
  // must not change during the sweep.
  std::vector<const Box<T>*> active[2];
  const std::vector<Box<T>>* lists[2] = {&first, &second};
  std::size_t next[2] = {0, 0};
  while (next[0] < first.size() || next[1] < second.size()) {
    // Merges the two sorted lists: the next box is the one with the smaller lowA, and the first
    // list wins a tie. Because boxes arrive in rising lowA, a box expired here cannot overlap any
    // later arrival.
    const int side = next[1] == second.size() ||
                             (next[0] < first.size() && first[next[0]].lowA <= second[next[1]].lowA)
                         ? 0
                         : 1;
    const Box<T>& box = (*lists[side])[next[side]++];
    std::vector<const Box<T>*>& others = active[1 - side];
    expire(others, box.lowA);
    // Only the other side's open boxes are tested, so each pair comes up once, when the later of
    // its two boxes arrives. The arguments are swapped by side to keep the first list's edge in
    // front.
    for (const Box<T>* other : others)
      if (overlapOnB(box, *other) &&
          (side == 0 ? visit(box.edge, other->edge) : visit(other->edge, box.edge)))
        return true;
    active[side].push_back(&box);
  }
  return false;
}

// The same over the unordered pairs of one list.
template <class T, class Visit>
bool overlappingPairs(const std::vector<Box<T>>& boxes, Visit visit) {
  std::vector<const Box<T>*> active;
  for (const Box<T>& box : boxes) {
    expire(active, box.lowA);
    // Pairs arrive in sweep order, so the first edge number passed to visit can be the larger one.
    for (const Box<T>* other : active)
      if (overlapOnB(box, *other) && visit(other->edge, box.edge)) return true;
    active.push_back(&box);
  }
  return false;
}

// A copy of each coordinate into a vertex, which first takes the dimension.
template <class T>
void copyVertex(Vector<T>& target, const Vector<T>& source) {
  // Source and target can be the same pool vertex, for instance when a curve is resampled into
  // itself.
  if (&target != &source) target = source;
}

}  // namespace

// Edge iteration.

template <class T>
Curve<T>::EdgeIterator::EdgeIterator(const Curve& curve)
    : curve(&curve), count(0), closingPending(false) {
  // rewind deletes the current edge before making a new one, so the base class must have left that
  // pointer null.
  rewind();
}

template <class T>
Curve<T>::EdgeIterator::~EdgeIterator() {
  dropEdge();
}

template <class T>
void Curve<T>::EdgeIterator::dropEdge() {
  delete this->currentEdge;
  this->currentEdge = nullptr;
}

template <class T>
void Curve<T>::EdgeIterator::rewind() {
  count = 0;
  dropEdge();
  // The closure is read once per walk: calling setOpen on the curve later changes the end of the
  // walk only after another rewind.
  closingPending = curve->isClosed();
  if (curve->getNumVertices() > 1) this->currentEdge = new Edge<T>(*curve, 0, 1);
}

template <class T>
void Curve<T>::EdgeIterator::operator++(int) {
  if (!this->currentEdge) return;
  ++count;
  const int n = curve->getNumVertices();
  // On a closed curve of four vertices, counts 1 and 2 give the edges 1-2 and 2-3, count 3 gives
  // the closing edge 3-0, and count 4 drops the edge, which ends the walk. An open curve ends at
  // count 3. Further steps return early and leave the count alone.
  if (count < n - 1) {
    this->currentEdge->setIndex(0, curve->getIndex(count));
    this->currentEdge->setIndex(1, curve->getIndex(count + 1));
  } else if (closingPending) {
    this->currentEdge->setIndex(0, curve->getIndex(n - 1));
    this->currentEdge->setIndex(1, curve->getIndex(0));
    closingPending = false;
  } else {
    dropEdge();
  }
}

template <class T>
bool Curve<T>::EdgeIterator::operator==(const ConcreteEdgeIterator<T>& other) const {
  const EdgeIterator& iterator = dynamic_cast<const EdgeIterator&>(other);
  return curve == iterator.curve && count == iterator.count;
}

// On a closed curve of two vertices, edges 0 and 1 each come before the other, so both isPrevious
// and isNext hold.
template <class T>
bool Curve<T>::EdgeIterator::isPrevious(const EdgeIterator& other) const {
  if (!curve || curve != other.curve) return false;
  const bool closing = curve->isClosed() && count == curve->getNumVertices() - 1;
  return other.count == count + 1 || (closing && other.count == 0);
}

template <class T>
bool Curve<T>::EdgeIterator::isNext(const EdgeIterator& other) const {
  return other.isPrevious(*this);
}

// Construction, kind and files.

template <class T>
Curve<T>::Curve(int space, int n, int capacity, int growth, bool open)
    : Vertices<T>(space, n, capacity, growth), open(open) {}

template <class T>
Curve<T>::Curve(const std::string& file) : open(false) {
  this->load(file);
}

template <class T>
Curve<T>& Curve<T>::operator=(const Curve& other) {
  this->assign(other);
  return *this;
}

template <class T>
void Curve<T>::assign(const VertexClient<T>& other) {
  if (&other == this) return;
  // The cast comes before any change, so a shape of the wrong kind throws and leaves this curve as
  // it was.
  const Curve& curve = dynamic_cast<const Curve&>(other);
  Vertices<T>::assign(curve);
  open = curve.open;
}

template <class T>
ShapeType Curve<T>::getShapeType() const {
  return open ? OpenCurveShape : ClosedCurveShape;
}

template <class T>
int Curve<T>::read(std::istream& in) {
  const int code = Vertices<T>::read(in);
  open = code == OpenCurveShape;
  return code;
}

// A closed curve of two vertices has two edges, 0 to 1 and 1 to 0, over the same segment; length
// counts both.
template <class T>
int Curve<T>::getNumEdges() const {
  const int n = this->getNumVertices();
  if (n < 2) return 0;
  return open ? n - 1 : n;
}

// Measures and orientation.

template <class T>
T Curve<T>::length() const {
  const int n = this->getNumVertices();
  T sum = T(0);
  if (n > 0 && !open) sum = (*this)[0].distance((*this)[n - 1]);
  for (int k = 0; k + 1 < n; ++k) sum += (*this)[k].distance((*this)[k + 1]);
  return sum;
}

namespace {

template <class T>
AreaSum<T> shoelace(const Curve<T>& curve, int a, int b) {
  using S = AreaSum<T>;
  const int n = curve.getNumVertices();
  if (curve.isOpen() || n < 3) return S(0);
  auto term = [&](int i, int j) {
    const Vector<T>& u = curve[i];
    const Vector<T>& v = curve[j];
    return S(u[a]) * S(v[b]) - S(u[b]) * S(v[a]);
  };
  // The closing term starts the sum. For the square (0,0), (2,0), (2,2), (0,2) the closing term
  // and the first are 0 and the other two are 4 each, giving 8, twice the area of 4.
  S sum = term(n - 1, 0);
  for (int k = 0; k + 1 < n; ++k) sum += term(k, k + 1);
  return sum;
}

}  // namespace

template <class T>
T Curve<T>::twiceArea(int a, int b) const {
  if constexpr (std::is_integral_v<T>)
    return T(static_cast<long long>(shoelace(*this, a, b)));
  else
    return T(shoelace(*this, a, b));
}

template <class T>
int Curve<T>::projectedAreaSign(int a, int b) const {
  static const T epsilon = Vector<T>::epsilon();
  if constexpr (std::is_integral_v<T>) {
    // Uses the wide sum rather than twiceArea, whose narrowing can flip the sign: a
    // counterclockwise int square of side 40000 sums to 3200000000, which wraps to -1094967296.
    const AreaSum<T> s = shoelace(*this, a, b);
    return s > 0 ? 1 : (s < 0 ? -1 : 0);
  } else {
    const T s = twiceArea(a, b);
    return s > epsilon ? 1 : (s < -epsilon ? -1 : 0);
  }
}

template <class T>
void Curve<T>::setClockwise(bool clockwise, int a, int b) {
  const int sign = projectedAreaSign(a, b);
  // A sign of 0 matches neither case, so open curves, whose shoelace sum is 0, and degenerate ones
  // keep their order.
  if ((sign == 1 && clockwise) || (sign == -1 && !clockwise)) this->reverse();
}

// Intersection and containment queries.

template <class T>
bool Curve<T>::intersects(const Curve& other, int a, int b) const {
  const ProjectedEdges<T> mine(*this, a, b);
  const ProjectedEdges<T> theirs(other, a, b);
  return overlappingPairs(mine.boxes, theirs.boxes, [&](int i, int j) {
    return Edge<T>::crosses(mine.edges[i], theirs.edges[j], false, nullptr);
  });
}

template <class T>
bool Curve<T>::selfIntersects(int a, int b) const {
  const ProjectedEdges<T> mine(*this, a, b);
  const int last = this->getNumVertices() - 1;
  return overlappingPairs(mine.boxes, [&](int i, int j) {
    const int low = std::min(i, j);
    const int high = std::max(i, j);
    // Adjacent edges share a vertex and would always count as meeting. In a closed curve of five
    // vertices edges 0 and 4 share vertex 0; an open one has no edge 4, and its edges 0 and 3 are
    // tested. The numbers are ordered first because the sweep passes them in either order.
    const bool adjacent = high - low == 1 || (!open && low == 0 && high == last);
    return !adjacent && Edge<T>::crosses(mine.edges[i], mine.edges[j], false, nullptr);
  });
}

template <class T>
std::vector<int> Curve<T>::intersectionIndexes(const Curve& other, int a, int b) const {
  const ProjectedEdges<T> mine(*this, a, b);
  const ProjectedEdges<T> theirs(other, a, b);
  // Meetings are counted per edge because the sweep finds them in order along axis a, not by edge
  // number.
  std::vector<int> meetings(mine.edges.size(), 0);
  overlappingPairs(mine.boxes, theirs.boxes, [&](int i, int j) {
    if (Edge<T>::crosses(mine.edges[i], theirs.edges[j], false, nullptr)) ++meetings[i];
    // Never stops the sweep, since every meeting has to be counted.
    return false;
  });
  std::vector<int> indexes;
  // Counts of 0, 2 and 1 for edges 0 to 2 become the list 1, 1, 2, already in increasing order.
  for (std::size_t k = 0; k < meetings.size(); ++k) indexes.insert(indexes.end(), meetings[k], int(k));
  return indexes;
}

template <class T>
T Curve<T>::closestPoint(const Vector<T>& p, Vector<T>& q) const {
  T best = T(-1);
  Vector<T> c;
  for (int k = 0; k < getNumEdges(); ++k) {
    Edge<T>::closestPoint((*this)[k], (*this)[next(k)], p, c);
    const T d = p.distance(c);
    // The first edge is taken whatever its distance, which replaces the -1 start value. The strict
    // comparison keeps the lowest-numbered edge on a tie.
    if (k == 0 || d < best) {
      q = c;
      best = d;
    }
  }
  return best;
}

template <class T>
bool Curve<T>::contains(const Vector<T>& p, int a, int b) const {
  static const T epsilon = Vector<T>::epsilon();
  if (open) return false;
  using E = Exact<T>;
  const T x = p[a];
  const T y = p[b];
  bool inside = false;
  for (int k = 0; k < getNumEdges(); ++k) {
    const Vector<T>& u = (*this)[k];
    const Vector<T>& v = (*this)[next(k)];
    if (u[a] == x && u[b] == y) return true;
    // Cross product of the edge's ends seen from p; its sign, read with the edge's direction,
    // tells whether the edge passes p on the side of larger a. For p = (1,1) and the edge (2,0) to
    // (2,2) it is -1 * 1 - 1 * 1 = -2, an upward edge to the right.
    const E d = (E(u[b]) - E(y)) * (E(v[a]) - E(x)) - (E(v[b]) - E(y)) * (E(u[a]) - E(x));
    // Each edge covers its lower end but not its upper one, so a ray through a shared vertex does
    // not count a passing chain twice, and an edge level with the ray is not counted at all.
    if (v[b] <= y && y < u[b]) {
      if (d >= E(epsilon)) inside = !inside;
    } else if (u[b] <= y && y < v[b]) {
      if (d <= -E(epsilon)) inside = !inside;
    }
  }
  return inside;
}

template <class T>
bool Curve<T>::contains(const Curve& other, int a, int b) const {
  if (open) return false;
  if (this->getNumVertices() == 0)
    throwError<SizeError>("bool Curve<T>::contains(const Curve&,int,int) const",
                          "This curve contains no vertex");
  for (int k = 0; k < other.getNumVertices(); ++k)
    if (!contains(other[k], a, b)) return false;
  // Vertices inside are not enough: an edge between two of them can leave through a notch of a
  // concave curve. An empty other curve passes both tests and counts as contained.
  return !intersects(other, a, b);
}

template <class T>
Vertices<T> Curve<T>::normals(int a, int b) const {
  const int n = this->getNumVertices();
  if (n < 2)
    throwError<SizeError>("Vertices<T> Curve<T>::normals(int,int) const",
                          "The curve has fewer than two vertices");
  Vertices<T> result(2, n, 0, 0);
  Vector<T> t(2);
  for (int i = 0; i < n; ++i) {
    // The tangent runs from the vertex before to the vertex after. An open curve has no neighbour
    // beyond its ends, so the end vertex itself stands in and the tangent becomes one-sided.
    const int before = i > 0 ? i - 1 : (open ? 0 : n - 1);
    const int after = i < n - 1 ? i + 1 : (open ? n - 1 : 0);
    const Vector<T>& u = (*this)[before];
    const Vector<T>& v = (*this)[after];
    t[0] = v[a] - u[a];
    t[1] = v[b] - u[b];
    t.normalize();
    // At (0,0) of the square (0,0), (2,0), (2,2), (0,2), the tangent from (0,2) to (2,0) is about
    // (0.71, -0.71), so the normal is (0.71, 0.71), pointing inside.
    result[i][0] = -t[1];
    result[i][1] = t[0];
  }
  return result;
}

// Editing.

template <class T>
Curve<T> Curve<T>::join(const Curve& other) const {
  int i = 0;
  int j = 0;
  this->closestPoints(other, i, j);
  const int n = this->getNumVertices();
  const int m = other.getNumVertices();
  // Vertices i and j are each taken twice, to go over to the other curve and back, hence the two
  // extra slots. With n = 4, m = 3, i = 1 and j = 2 the four runs take 2 + 1 + 3 + 3 = 9 vertices.
  Curve result(this->getSpace(), n + m + 2, 0, 0, false);
  int k = 0;
  auto take = [&](const Curve& from, int first, int last) {
    for (int v = first; v <= last; ++v) copyVertex(result[k++], from[v]);
  };
  take(*this, 0, i);
  take(other, j, m - 1);
  take(other, 0, j);
  take(*this, i, n - 1);
  return result;
}

template <class T>
std::vector<Curve<T>> Curve<T>::split(const std::vector<int>& edges) const {
  const int pairs = int(edges.size() / 2);
  const int n = this->getNumVertices();
  for (int k = 0; k < 2 * pairs; ++k)
    if (edges[k] < 0 || edges[k] >= n)
      throwError<SizeError>("std::vector<Curve<T> > Curve<T>::split(const std::vector<int>&) const",
                            "Edge number out of range");
  std::vector<Curve> pieces(pairs + 1, *this);
  // The copies made above still share this curve's pool; detaching gives each piece its own.
  for (Curve& piece : pieces) piece.detach();
  // Going from the last pair to the first keeps the earlier positions in piece 0 valid when the
  // edge numbers increase. Edges 1 and 3 on six vertices give piece 1 the vertices 1 to 4, while
  // piece 0 loses 2 and 3 and keeps 0, 1, 4 and 5.
  for (int k = pairs - 1; k >= 0; --k) {
    pieces[k + 1].removeOutside(edges[2 * k], edges[2 * k + 1] + 1);
    const int last = std::min(edges[2 * k + 1], pieces[0].getNumVertices() - 1);
    // A pair naming the same edge twice has no vertex strictly between its cuts, so piece 0 loses
    // nothing.
    if (last > edges[2 * k]) pieces[0].remove(edges[2 * k] + 1, last);
  }
  return pieces;
}

template <class T>
std::vector<Curve<T>> Curve<T>::split(const Curve& other, int a, int b) const {
  return split(intersectionIndexes(other, a, b));
}

template <class T>
Curve<T> Curve<T>::square(T x, T y, T s) {
  Curve result(2, 4, 0, 0, false);
  const T corners[4][2] = {{x, y}, {T(x + s), y}, {T(x + s), T(y + s)}, {x, T(y + s)}};
  for (int k = 0; k < 4; ++k) {
    result[k][0] = corners[k][0];
    result[k][1] = corners[k][1];
  }
  return result;
}

// Resampling.

template <class T>
Curve<T> Curve<T>::resample(int n) const {
  requireResampling(n, "Curve<T> Curve<T>::resample(int) const");
  // The closure given here is provisional: the call below sets it to this curve's.
  Curve result(this->getSpace(), n, 0, 0, false);
  resample(result);
  return result;
}

template <class T>
void Curve<T>::resample(Curve& destination) const {
  const bool polyline = open;
  destination.setOpen(polyline);
  if (polyline)
    resamplePolyline(destination);
  else
    resamplePolygon(destination);
}

template <class T>
void Curve<T>::resamplePolygon(Curve& destination) const {
  // CurveResampling is instantiated for floating types only, so the compile-time branch keeps
  // integer curves from referring to it.
  if constexpr (std::is_integral_v<T>)
    throwError<TypeError>("void Curve<T>::resamplePolygon(Curve&) const",
                          std::string("Method not available for type '") + typeName<T> + "'");
  else
    CurveResampling<T>().apply(*this, destination, destination.getNumVertices());
}

template <class T>
void Curve<T>::resamplePolyline(Curve& destination) const {
  const int k = destination.getNumVertices();
  requireResampling(k, "void Curve<T>::resamplePolyline(Curve&) const");
  if constexpr (std::is_integral_v<T>) {
    const int m = this->getNumVertices();
    // A copy, not a reference: the destination may share the pool, and writing its slots could
    // overwrite vertex 0 before the inner samples are filled.
    const Vector<T> first = (*this)[0];
    copyVertex(destination[0], first);
    copyVertex(destination[k - 1], (*this)[m - 1]);
    // Spacing samples needs segment lengths, which integers refuse. A single vertex needs none, so
    // every sample is simply a copy of it. The refusal comes after both ends have been written.
    if (m > 1) refuseType<T>("T Vector<T>::norm() const");
    for (int i = 1; i < k - 1; ++i) copyVertex(destination[i], first);
  } else {
    CurveResampling<T>::fillPolyline(*this, destination);
  }
}

// Takes the caller's signature so that the error names the function the user called.
template <class T>
void Curve<T>::requireResampling(int samples, const char* where) const {
  if (samples < 1) throwError<SizeError>(where, "The number of samples must be at least 1");
  if (this->getNumVertices() == 0) throwError<SizeError>(where, "The curve contains no vertex");
}

template <class T>
void Curve<T>::resamplingError(const Curve& resampled, Vector<T>& errors, int a, int b) const {
  if constexpr (std::is_integral_v<T>) {
    refuseType<T>("void Curve<T>::resamplingError(...) const");
  } else {
    const int c = resampled.getNumVertices();
    if (c < 2)
      throwError<SizeError>("void Curve<T>::resamplingError(...) const",
                            "The resampled curve has fewer than two vertices");
    const int n = this->getNumVertices();
    errors.setSize(n);
    if (n == 0) return;
    errors[0] = T(0);
    // Arc length, measured along this curve, at which the current resampled segment is taken to
    // end. The loop compares it with walked, the length up to vertex i. Both use all coordinates,
    // while the error itself uses only a and b.
    T reached = resampled[1].distance(resampled[0]);
    int s = 0;
    int f = 1;
    int u = 1;
    T walked = T(0);
    // The segment runs from resampled vertex s to u, and f is the furthest one reached. With
    // vertices at lengths 0, 1, 2 on a straight line and samples at 0, 1.5, 3, vertex 1 stays on
    // segment 0-1; for vertex 2, 2 > 1.5 moves reached to 3 and selects segment 1-2.
    for (int i = 1; i < n; ++i) {
      const Vector<T>& v = (*this)[i];
      walked += v.distance((*this)[i - 1]);
      if (walked > reached) {
        for (;;) {
          const int g = f + 1;
          // Past the last resampled vertex, the segment becomes the one from c - 1 back to vertex
          // 0.
          if (g == c) {
            s = c - 1;
            u = 0;
            f = 0;
            break;
          }
          reached += resampled[g].distance(resampled[g - 1]);
          if (walked > reached) {
            f = g;
            continue;
          }
          s = f;
          u = g;
          f = g;
          break;
        }
      } else {
        u = f;
      }
      const Vector<T>& start = resampled[s];
      const Vector<T>& end = resampled[u];
      const T dx = end[a] - start[a];
      const T dy = end[b] - start[b];
      // Cross product over segment length: the distance to the line through both ends, not limited
      // to the stretch between them. For start (0,0), end (4,0) and v = (1,3) it is 12 / 4 = 3.
      errors[i] = std::abs((v[b] - start[b]) * dx - (v[a] - start[a]) * dy) /
                  std::sqrt(dx * dx + dy * dy);
      // Measures the segment's end afresh from this vertex, so the difference in length between
      // the two curves does not build up along the walk.
      reached = walked + resampled[u].distance(v);
    }
  }
}

// The member definitions live in this source file, so a coordinate type has to be in the list
// below for other files to link against its Curve.
#define VELLORA_CURVE(T) template class Curve<T>;
VELLORA_FOR_EACH_COORDINATE_TYPE(VELLORA_CURVE)
#undef VELLORA_CURVE
