/*
 * Works axis by axis over the coordinates of vertex1, so vertex2 and the points passed in need at
 * least as many. min, max and width compare both corners and accept them in either order, but the
 * containment, intersection and merge code reads vertex1 as the minimum, so rectify must come
 * first when the order is unknown. Both ray tests only pick candidate planes and leave the
 * crossing to crossingOnBox. Shapes are tested by walking their vertices with a
 * ConstVertexIterator.
 */
#include "geometry/boundingbox.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "core/throwerror.h"
#include "core/valueerror.h"
#include "geometry/constvertexiterator.h"
#include "geometry/vertices.h"

namespace {

template <class T>
using Ops = ElementArithmetic<T>;

// How adjustToResolution computes its corner shifts: long double in itself, the others in double.
template <class T>
using Wide = std::conditional_t<std::is_same_v<T, long double>, long double, double>;

}  // namespace

template <class T>
void BoundingBox<T>::rectify() {
  for (int i = 0; i < vertex1.getSize(); ++i)
    if (vertex1[i] > vertex2[i]) std::swap(vertex1[i], vertex2[i]);
}

template <class T>
void BoundingBox<T>::expand(T margin) {
  vertex1 -= margin;
  vertex2 += margin;
}

template <class T>
void BoundingBox<T>::expand(const Vector<T>& margins) {
  vertex1 -= margins;
  vertex2 += margins;
}

// Needs vertex1 at or below vertex2: only then can a coordinate lie beyond at most one corner, as
// the else branch assumes.
template <class T>
void BoundingBox<T>::expandUpToPosition(const Vector<T>& point) {
  for (int i = 0; i < vertex1.getSize(); ++i) {
    if (point[i] < vertex1[i])
      vertex1[i] = point[i];
    else if (point[i] > vertex2[i])
      vertex2[i] = point[i];
  }
}

template <class T>
T BoundingBox<T>::min(int axis) const {
  return std::min(vertex1[axis], vertex2[axis]);
}

template <class T>
T BoundingBox<T>::max(int axis) const {
  return std::max(vertex1[axis], vertex2[axis]);
}

template <class T>
T BoundingBox<T>::width(int axis) const {
  const T a = vertex1[axis];
  const T b = vertex2[axis];
  return b >= a ? Ops<T>::sub(b, a) : Ops<T>::sub(a, b);
}

template <class T>
Vector<T> BoundingBox<T>::widths() const {
  Vector<T> result(vertex1.getSize());
  for (int i = 0; i < result.getSize(); ++i) result[i] = width(i);
  return result;
}

template <class T>
T BoundingBox<T>::diagonal() const {
  return vertex1.distance(vertex2);
}

template <class T>
Vector<int> BoundingBox<T>::adjustToResolution(T resolution) {
  // Written as a negation so that a NaN resolution is refused too.
  if (!(resolution > 0))
    throwError<ValueError>("Vector<int> BoundingBox<T>::adjustToResolution(const T)",
                           "The resolution must be positive");
  using W = Wide<T>;
  Vector<int> counts(vertex1.getSize());
  for (int i = 0; i < counts.getSize(); ++i) {
    const T w = width(i);
    // The integer quotient rounds down and ceil rounds up: width 10 gives 3 cells at resolution 3
    // for int, and 3 cells at resolution 4 for double.
    const int n = std::is_integral_v<T> ? int(w / resolution) : int(std::ceil(w / resolution));
    counts[i] = n;
    // Half of the change in width, negative when an int box narrows. A double box 0 to 10 at
    // resolution 4 has delta 1 and becomes -1 to 11; an int box 0 to 11 at resolution 3 has delta
    // -1 and becomes 1 to 10.
    const W delta = W(0.5) * (W(n) * W(resolution) - W(w));
    vertex1[i] = T(W(vertex1[i]) - delta);
    vertex2[i] = T(W(vertex2[i]) + delta);
  }
  return counts;
}

template <class T>
bool BoundingBox<T>::contains(const Vector<T>& point) const {
  for (int i = 0; i < vertex1.getSize(); ++i)
    if (point[i] < vertex1[i] || point[i] > vertex2[i]) return false;
  return true;
}

// True for a shape without vertices, where containsAny gives false.
template <class T>
bool BoundingBox<T>::containsAllVertices(const Shape<T>& shape) const {
  for (ConstVertexIterator<T> it(shape); const Vector<T>* v = it.current(); it++)
    if (!contains(*v)) return false;
  return true;
}

template <class T>
bool BoundingBox<T>::containsAny(const Shape<T>& shape) const {
  for (ConstVertexIterator<T> it(shape); const Vector<T>* v = it.current(); it++)
    if (contains(*v)) return true;
  return false;
}

template <class T>
bool BoundingBox<T>::intersects(const BoundingBox& other) const {
  // An empty box on this side needs no test of its own, since the loop then has no axis to check.
  if (other.isEmpty()) return true;
  for (int i = 0; i < vertex1.getSize(); ++i)
    if (other.vertex1[i] > vertex2[i] || vertex1[i] > other.vertex2[i]) return false;
  return true;
}

template <class T>
bool BoundingBox<T>::intersectsRay(const Vector<T>& origin, const Vector<T>& direction,
                                   const Vector<T>& inverse) const {
  T planes[3];
  bool between[3];
  for (int i = 0; i < 3; ++i) {
    // planes[i] stays unset when the origin lies between the planes of an axis; crossingOnBox
    // checks between[i] before it reads the plane.
    between[i] = false;
    if (origin[i] < vertex1[i])
      planes[i] = vertex1[i];
    else if (origin[i] > vertex2[i])
      planes[i] = vertex2[i];
    else
      between[i] = true;
  }
  if (between[0] && between[1] && between[2]) return true;
  return crossingOnBox(origin, direction, inverse, planes, between);
}

template <class T>
bool BoundingBox<T>::intersectsLeftRay(const Vector<T>& origin, const Vector<T>& direction,
                                       const Vector<T>& inverse) const {
  // With no axis marked as between, an origin already past the vertex1 planes along the ray gets
  // negative parameters and the test fails, even from inside the box.
  const T planes[3] = {vertex1[0], vertex1[1], vertex1[2]};
  const bool between[3] = {false, false, false};
  return crossingOnBox(origin, direction, inverse, planes, between);
}

template <class T>
bool BoundingBox<T>::crossingOnBox(const Vector<T>& origin, const Vector<T>& direction,
                                   const Vector<T>& inverse, const T planes[3],
                                   const bool between[3]) const {
  static const T epsilon = Vector<T>::epsilon();
  T t[3];
  // -1 marks an axis without a usable plane, so it loses to any crossing ahead of the origin.
  for (int i = 0; i < 3; ++i)
    t[i] = between[i] || direction[i] == T(0)
               ? T(-1)
               : Ops<T>::mul(Ops<T>::sub(planes[i], origin[i]), inverse[i]);
  // Until the largest t the ray is still outside the range of some axis, so only that crossing can
  // be the entry. For the box 0 to 1, origin (-1, -0.5, 0.5) and direction (1, 1, 0), t is (1,
  // 0.5, -1); at t = 1 the other coordinates are both 0.5, a hit.
  int m = 0;
  if (t[1] > t[0]) m = 1;
  if (t[2] > t[m]) m = 2;
  if (t[m] < T(0)) return false;
  for (int i = 0; i < 3; ++i) {
    if (i == m) continue;
    const T x = Ops<T>::add(origin[i], Ops<T>::mul(t[m], direction[i]));
    // The negated comparisons also reject a NaN crossing; epsilon keeps hits on an edge despite
    // rounding.
    if (!(Ops<T>::sub(x, vertex1[i]) >= -epsilon) || !(Ops<T>::sub(x, vertex2[i]) <= epsilon))
      return false;
  }
  return true;
}

template <class T>
BoundingBox<T> BoundingBox<T>::merge(const BoundingBox& other) const {
  if (isEmpty()) return other;
  if (other.isEmpty()) return *this;
  BoundingBox result(*this);
  for (int i = 0; i < vertex1.getSize(); ++i) {
    result.vertex1[i] = std::min(vertex1[i], other.vertex1[i]);
    result.vertex2[i] = std::max(vertex2[i], other.vertex2[i]);
  }
  return result;
}

template <class T>
Vector<T> BoundingBox<T>::cog() const {
  Vector<T> sum = vertex1 + vertex2;
  for (int i = 0; i < sum.getSize(); ++i) {
    if constexpr (std::is_integral_v<T>)
      sum[i] /= 2;
    else
      sum[i] *= T(0.5);
  }
  return sum;
}

template <class T>
Vertices<T> BoundingBox<T>::vertices() const {
  const int d = vertex1.getSize();
  const int n = 1 << d;
  Vertices<T> corners(d, n, 0, 0);
  for (int j = 0; j < n; ++j) {
    Vector<T>& corner = corners[j];
    // In two dimensions corner 0 is vertex2, corner 1 is (vertex1[0], vertex2[1]) and corner 3 is
    // vertex1.
    for (int i = 0; i < d; ++i) corner[i] = (j >> i & 1) ? vertex1[i] : vertex2[i];
  }
  return corners;
}

#define VELLORA_BOUNDING_BOX(T) template class BoundingBox<T>;
VELLORA_FOR_EACH_COORDINATE_TYPE(VELLORA_BOUNDING_BOX)
#undef VELLORA_BOUNDING_BOX
