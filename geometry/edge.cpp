/*
 * Finds the point of a segment nearest to a given point, its cut with a plane and its crossing
 * with another edge in a coordinate plane. For int the decisions rest on exact 128-bit products
 * and rounding enters only with the results; the plane cut refuses int. Both projected tests run
 * through projectedTest to crosses and differ in whether the other edge counts as a segment or an
 * endless line.
 */
#include "geometry/edge.h"

#include <cmath>
#include <type_traits>

#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "core/usageerror.h"

namespace {

// Products and sums of the tests: exact for int (products of 32-bit differences need more than
// 64 bits), in T otherwise.
template <class T>
using Exact = std::conditional_t<std::is_integral_v<T>, __int128, T>;

// The parameter of the crossing point: single precision for int, T otherwise.
template <class T>
using Parameter = std::conditional_t<std::is_integral_v<T>, float, T>;

template <class T>
void requireSameSize(const Vector<T>& u, const Vector<T>& v) {
  if (u.getSize() != v.getSize())
    throwError<SizeError>("Vector<T> Vector<T>::operator-(const Vector&) const",
                          "The two vectors have different sizes");
}

// A coordinate of the crossing point, truncated toward zero for int.
template <class T>
T crossingCoordinate(Parameter<T> value) {
  // Converting a float outside the int range is undefined, so such a value, like NaN, becomes 0.
  if constexpr (std::is_integral_v<T>)
    return std::fabs(value) < 2147483648.0f ? T(value) : T(0);
  else
    return value;
}

}  // namespace

// Names the set's slots i and j instead of copying the vertices, so a write through the edge
// reaches the set's pool.
template <class T>
Edge<T>::Edge(const Vertices<T>& set, int i, int j) {
  this->setOpen(true);
  const VertexServer<T>* pool = set.getServer();
  if (!pool)
    throwError<UsageError>("Edge<T>::Edge(const Vertices<T>&,int,int)",
                           "The vertex set has no vertex pool");
  this->setServer(*const_cast<VertexServer<T>*>(pool));
  this->setSize(2, false);
  this->setIndex(0, set.getIndex(i));
  this->setIndex(1, set.getIndex(j));
}

template <class T>
Edge<T>& Edge<T>::operator=(const Edge& other) {
  this->assign(other);
  return *this;
}

template <class T>
T Edge<T>::closestPoint(const Vector<T>& p0, const Vector<T>& p1, const Vector<T>& p,
                        Vector<T>& out) {
  requireSameSize(p1, p0);
  requireSameSize(p, p0);
  using Sum = Exact<T>;
  Sum dw = 0;
  Sum dd = 0;
  for (int k = 0; k < p0.getSize(); ++k) {
    const Sum d = Sum(p1[k]) - Sum(p0[k]);
    dw += d * (Sum(p[k]) - Sum(p0[k]));
    dd += d * d;
  }
  // For int the quotient is truncated: P0 = (0, 0), P1 = (10, 0) and P = (7, 5) give 70 / 100 and
  // so t = 0, though the point found is (7, 0). t is not clamped: P = (25, 0) returns 2.
  const T t = dd == 0 ? T(0) : T(dw / dd);
  // Before P0, beyond P1, or strictly inside (for int: by the exact products, not the quotient).
  const bool before = std::is_integral_v<T> ? dw <= 0 : t <= T(0);
  const bool beyond = std::is_integral_v<T> ? dw >= dd : t >= T(1);
  if (dd == 0 || before) {
    if (&out != &p0) out = p0;
  } else if (beyond) {
    if (&out != &p1) out = p1;
  } else {
    out.setSize(p0.getSize());
    if constexpr (std::is_integral_v<T>) {
      const double u = double(dw) / double(dd);
      for (int k = 0; k < p0.getSize(); ++k)
        out[k] = T(std::lround(p0[k] + u * (double(p1[k]) - double(p0[k]))));
    } else {
      for (int k = 0; k < p0.getSize(); ++k) out[k] = p0[k] + (p1[k] - p0[k]) * t;
    }
  }
  return t;
}

template <class T>
T Edge<T>::closestPoint(const Vector<T>& p, Vector<T>& out) const {
  return closestPoint((*this)[0], (*this)[1], p, out);
}

// Returns 0 when the segment misses the plane, 1 for a single point and 2 when it lies in the
// plane, with P0 as the point. out is left alone on 0.
template <class T>
int Edge<T>::intersects(const Vector<T>& n, T c, Vector<T>& out) const {
  if constexpr (std::is_integral_v<T>) {
    refuseType<T>("int Edge<T>::intersects(...)");
  } else {
    const Vector<T>& p0 = (*this)[0];
    const Vector<T>& p1 = (*this)[1];
    const T dA = p0.scalarProduct(n);
    const T dB = p1.scalarProduct(n);
    if (dA == dB) {
      if (dA != c) return 0;
      if (&out != &p0) out = p0;
      return 2;
    }
    const T t = (c - dA) / (dB - dA);
    // The ends are copied, not computed, so a cut there reproduces the vertex without rounding.
    if (t == T(0)) {
      if (&out != &p0) out = p0;
    } else if (t == T(1)) {
      if (&out != &p1) out = p1;
    } else if (t > T(0) && t < T(1)) {
      requireSameSize(p1, p0);
      out.setSize(p0.getSize());
      for (int k = 0; k < p0.getSize(); ++k) out[k] = p0[k] + (p1[k] - p0[k]) * t;
    } else {
      return 0;
    }
    return 1;
  }
}

template <class T>
bool Edge<T>::crosses(const Projection& p, const Projection& q, bool line, Vector<T>* out) {
  using E = Exact<T>;
  const E dx = E(p.x0) - E(p.x1);
  const E dy = E(p.y0) - E(p.y1);
  const E ex = E(q.x0) - E(q.x1);
  const E ey = E(q.y0) - E(q.y1);
  // Zero for parallel edges and for an edge of length zero, so overlapping edges count as not
  // crossing.
  const E d = dy * ex - dx * ey;
  if (d == 0) return false;
  const E qx = E(q.x0) - E(p.x0);
  const E py = E(p.y0) - E(q.y0);
  // Tests 0 <= v / d <= 1 without dividing, for either sign of d; touching an end counts.
  auto within = [d](E v) { return d > 0 ? v >= 0 && v <= d : v <= 0 && v >= d; };
  // n / d is the position along p, and the sum tested below, over d, that along q. For p from (0,
  // 0) to (4, 4) and q from (0, 2) to (8, -6), d = 64 and n = 16, so s = 0.25 and the point is (1,
  // 1); along q it is 8 / 64.
  const E n = ey * qx + ex * py;
  if (!within(n)) return false;
  if (!line && !within(dx * py + dy * qx)) return false;
  if (out) {
    using S = Parameter<T>;
    const S s = S(n) / S(d);
    const T x = crossingCoordinate<T>(S(p.x0) - S(dx) * s);
    const T y = crossingCoordinate<T>(S(p.y0) - S(dy) * s);
    out->setSize(2);
    (*out)[0] = x;
    (*out)[1] = y;
  }
  return true;
}

template <class T>
bool Edge<T>::projectedTest(const Edge& other, int a, int b, bool line, Vector<T>* out) const {
  // This edge stays bounded in both modes; line extends only the other one.
  return crosses(project((*this)[0], (*this)[1], a, b), project(other[0], other[1], a, b), line,
                 out);
}

template <class T>
bool Edge<T>::projectionIntersects(const Edge& other, int a, int b, Vector<T>* out) const {
  return projectedTest(other, a, b, false, out);
}

template <class T>
bool Edge<T>::projectionIntersectsLine(const Edge& other, int a, int b, Vector<T>* out) const {
  return projectedTest(other, a, b, true, out);
}

#define VELLORA_EDGE(T) template class Edge<T>;
VELLORA_FOR_EACH_COORDINATE_TYPE(VELLORA_EDGE)
#undef VELLORA_EDGE
