#include "geometry/triangle.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

#include "core/rangeerror.h"
#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "core/usageerror.h"

namespace {

// Twice-area sums: exact for int, double for float (as the curves sum them), T otherwise.
template <class T>
using AreaSum = std::conditional_t<std::is_integral_v<T>, __int128,
                                   std::conditional_t<std::is_same_v<T, float>, double, T>>;

// Scalar products against a normal: exact for int, T otherwise.
template <class T>
using Product = std::conditional_t<std::is_integral_v<T>, __int128, T>;

const char* const differenceWhere = "Vector<T> Vector<T>::operator-(const Vector&) const";

template <class T>
void requireSize(const Vector<T>& v, int size, const char* where, const char* what) {
  if (v.getSize() != size) throwError<SizeError>(where, what);
}

template <class T>
void requireThreeDimensions(const Vector<T>& v, const char* where) {
  requireSize(v, 3, where, "The triangle is not three-dimensional");
}

template <class T>
bool isZero(const Vector<T>& v) {
  for (int k = 0; k < v.getSize(); ++k)
    if (v[k] != T(0)) return false;
  return true;
}

// The sign of twice the area of the projected triangle (p, u, v), summed as the shoelace of a
// closed curve of those three vertices: 1, -1, or 0 within epsilon.
template <class T>
int areaSign(const Vector<T>& p, const Vector<T>& u, const Vector<T>& v, int a, int b) {
  using S = AreaSum<T>;
  auto term = [a, b](const Vector<T>& x, const Vector<T>& y) {
    return S(x[a]) * S(y[b]) - S(x[b]) * S(y[a]);
  };
  S sum = term(v, p);
  sum += term(p, u);
  sum += term(u, v);
  if constexpr (std::is_integral_v<T>) {
    return sum > 0 ? 1 : (sum < 0 ? -1 : 0);
  } else {
    static const T epsilon = Vector<T>::epsilon();
    const T s = T(sum);
    return s > epsilon ? 1 : (s < -epsilon ? -1 : 0);
  }
}

// Whether p, on the line through u and v within epsilon, lies between them in the listed
// coordinates: its product with the side falls within epsilon of [0, |v - u|^2]; on a side of
// no length, p must lie within epsilon of u.
template <class T>
bool withinSide(const Vector<T>& p, const Vector<T>& u, const Vector<T>& v, const int* axes,
                int count) {
  using S = AreaSum<T>;
  const S epsilon = S(Vector<T>::epsilon());
  S along = 0, side = 0, away = 0;
  for (int i = 0; i < count; ++i) {
    const int k = axes[i];
    const S d = S(v[k]) - S(u[k]);
    const S w = S(p[k]) - S(u[k]);
    along += w * d;
    side += d * d;
    away += w * w;
  }
  if (side <= epsilon) return away <= epsilon;
  return along >= -epsilon && along <= side + epsilon;
}

// Whether p lies on the segment u v in three dimensions: every component of (v - u) x (p - u)
// within epsilon, and p between the ends.
template <class T>
bool onSide(const Vector<T>& p, const Vector<T>& u, const Vector<T>& v) {
  using S = AreaSum<T>;
  const S epsilon = S(Vector<T>::epsilon());
  S d[3], w[3];
  for (int k = 0; k < 3; ++k) {
    d[k] = S(v[k]) - S(u[k]);
    w[k] = S(p[k]) - S(u[k]);
  }
  for (int k = 0; k < 3; ++k) {
    const int i = (k + 1) % 3, j = (k + 2) % 3;
    const S c = d[i] * w[j] - d[j] * w[i];
    if (c > epsilon || c < -epsilon) return false;
  }
  static const int axes[3] = {0, 1, 2};
  return withinSide(p, u, v, axes, 3);
}

// The two axes other than the normal's largest component, in increasing order.
template <class T>
void projectionAxes(const Vector<T>& n, int& a, int& b) {
  const int k = n.closestAxis();
  a = k == 0 ? 1 : 0;
  b = k == 2 ? 1 : 2;
}

template <class T>
T distanceTo(const T* point, const Vector<T>& p) {
  T sum = T(0);
  for (int k = 0; k < p.getSize(); ++k) {
    const T d = point[k] - p[k];
    sum += d * d;
  }
  return std::sqrt(sum);
}

}  // namespace

template <class T>
Triangle<T>::Triangle(const Vertices<T>& set, int i, int j, int k) {
  const VertexServer<T>* pool = set.getServer();
  if (!pool)
    throwError<UsageError>("Triangle<T>::Triangle(const Vertices<T>&,int,int,int)",
                           "The vertex set has no vertex pool");
  this->setServer(*const_cast<VertexServer<T>*>(pool));
  this->setSize(3, false);
  this->setIndex(0, set.getIndex(i));
  this->setIndex(1, set.getIndex(j));
  this->setIndex(2, set.getIndex(k));
}

template <class T>
Triangle<T>& Triangle<T>::operator=(const Triangle& other) {
  this->assign(other);
  return *this;
}

template <class T>
void Triangle<T>::requireSameSizes(const Vector<T>* p) const {
  const char* what = "The two vectors have different sizes";
  const int d = (*this)[0].getSize();
  requireSize((*this)[1], d, differenceWhere, what);
  requireSize((*this)[2], d, differenceWhere, what);
  if (p) requireSize(*p, d, differenceWhere, what);
}

template <class T>
Vector<T> Triangle<T>::normal(bool unit) const {
  const Vector<T>& v0 = (*this)[0];
  const Vector<T>& v1 = (*this)[1];
  const Vector<T>& v2 = (*this)[2];
  const Vector<T> u = v1 - v0;
  Vector<T> n = u.vectorProduct(v2 - v1);
  if (unit) n.normalize();
  return n;
}

template <class T>
int Triangle<T>::projectionContains(const Vector<T>& p, int a, int b) const {
  const Vector<T>* v[3] = {&(*this)[0], &(*this)[1], &(*this)[2]};
  const int high = std::max(a, b);
  for (const Vector<T>* x : {&p, v[0], v[1], v[2]})
    if (std::min(a, b) < 0 || high >= x->getSize())
      throwError<RangeError>("int Triangle<T>::projectionContains(const Vector<T>&,int,int) const",
                             "Projection axis outside the vertex coordinates");
  const int axes[2] = {a, b};
  int signs[3];
  bool beside = false;
  for (int side = 0; side < 3; ++side) {
    const Vector<T>& u = *v[side];
    const Vector<T>& w = *v[(side + 1) % 3];
    signs[side] = areaSign(p, u, w, a, b);
    if (signs[side] == 0) {
      // On the side's line: on the side itself, or beyond its ends and so outside.
      if (withinSide(p, u, w, axes, 2)) return 2;
      beside = true;
    }
  }
  return !beside && signs[0] == signs[1] && signs[1] == signs[2] ? 1 : 0;
}

template <class T>
bool Triangle<T>::contains(const Vector<T>& p, const Vector<T>& n) const {
  const char* where = "bool Triangle<T>::contains(const Vector<T>&,const Vector<T>&) const";
  requireSameSizes(&p);
  const Vector<T>& v0 = (*this)[0];
  requireSize(n, v0.getSize(), "T Vector<T>::scalarProduct(const Vector&) const",
              "The two vectors have different sizes");
  requireThreeDimensions(v0, where);
  using P = Product<T>;
  P delta = 0;
  for (int k = 0; k < 3; ++k) delta += (P(v0[k]) - P(p[k])) * P(n[k]);
  if (delta < 0) delta = -delta;
  const bool inPlane = std::is_integral_v<T> ? delta == 0 : delta < P(Vector<T>::epsilon());
  if (!inPlane) return false;
  if (isZero(n)) {
    for (int side = 0; side < 3; ++side)
      if (onSide(p, (*this)[side], (*this)[(side + 1) % 3])) return true;
    return false;
  }
  int a, b;
  projectionAxes(n, a, b);
  return projectionContains(p, a, b) != 0;
}

template <class T>
bool Triangle<T>::contains(const Vector<T>& p) const {
  return contains(p, normal(false));
}

template <class T>
int Triangle<T>::intersects(const Edge<T>& edge, Vector<T>& out, const Vector<T>& n) const {
  requireSameSizes(nullptr);
  const Vector<T>& v0 = (*this)[0];
  const T c = v0.scalarProduct(n);
  requireThreeDimensions(
      v0, "int Triangle<T>::intersects(const Edge<T>&,Vector<T>&,const Vector<T>&) const");
  const int crossing = edge.intersects(n, c, out);
  if (crossing == 0 || isZero(n)) return 0;
  int a, b;
  projectionAxes(n, a, b);
  if (crossing == 1) return projectionContains(out, a, b);
  return Curve<T>::intersects(edge, a, b) ? 2 : 0;
}

template <class T>
int Triangle<T>::intersects(const Edge<T>& edge, Vector<T>& out) const {
  return intersects(edge, out, normal(false));
}

template <class T>
T Triangle<T>::closestPoint(const Vector<T>& p, Vector<T>& out) const {
  if constexpr (std::is_integral_v<T>) {
    refuseType<T>("T Triangle<T>::closestPoint(...) const");
  } else {
    requireSameSizes(&p);
    std::vector<T> point(p.getSize());
    const T distance = nearestPoint((*this)[0], (*this)[1], (*this)[2], p, point.data());
    out.setSize(p.getSize());
    std::copy(point.begin(), point.end(), out.data());
    return distance;
  }
}

template <class T>
T Triangle<T>::nearestPoint(const Vector<T>& v0, const Vector<T>& v1, const Vector<T>& v2,
                            const Vector<T>& p, T* point) {
  const int d = v0.getSize();
  T a00 = 0, a01 = 0, a11 = 0, b0 = 0, b1 = 0;
  for (int k = 0; k < d; ++k) {
    const T e0 = v1[k] - v0[k];
    const T e1 = v2[k] - v0[k];
    const T dk = v0[k] - p[k];
    a00 += e0 * e0;
    a01 += e0 * e1;
    a11 += e1 * e1;
    b0 += e0 * dk;
    b1 += e1 * dk;
  }
  const T det = a00 * a11 - a01 * a01;
  // Parallel sides (a determinant within rounding of zero): the nearest point of the sides, the
  // first of equally near ones winning.
  if (!(det > T(4) * std::numeric_limits<T>::epsilon() * a00 * a11)) {
    const Vector<T>* ends[3][2] = {{&v0, &v1}, {&v1, &v2}, {&v2, &v0}};
    std::vector<T> candidate(d);
    Vector<T> view(d, candidate.data());
    T best = T(0);
    for (int side = 0; side < 3; ++side) {
      Edge<T>::closestPoint(*ends[side][0], *ends[side][1], p, view);
      const T distance = distanceTo(candidate.data(), p);
      if (side == 0 || distance < best) {
        best = distance;
        std::copy(candidate.begin(), candidate.end(), point);
      }
    }
    return best;
  }
  // Rule S: on the side V0 V1 (t = 0); rule T: on the side V0 V2 (s = 0).
  auto ruleS = [&] { return a00 * b0 >= 0 ? T(0) : (-b0 >= a00 ? T(1) : -b0 / a00); };
  auto ruleT = [&] { return a11 * b1 >= 0 ? T(0) : (-b1 >= a11 ? T(1) : -b1 / a11); };
  T s = a01 * b1 - a11 * b0;
  T t = a01 * b0 - a00 * b1;
  if (s + t <= det) {
    if (s < 0 && t < 0) {
      if (b0 < 0) {
        t = 0;
        s = ruleS();
      } else {
        s = 0;
        t = ruleT();
      }
    } else if (s < 0) {
      s = 0;
      t = ruleT();
    } else if (t < 0) {
      t = 0;
      s = ruleS();
    } else {
      const T inverse = T(1) / det;
      s *= inverse;
      t *= inverse;
    }
  } else {
    const T denom = a00 - T(2) * a01 + a11;
    // Along the side V1 V2 from the end that the larger of tmp0 and tmp1 names.
    auto farSide = [&](T tmp0, T tmp1, T& u, T& w, T bw, T aww) {
      if (tmp1 > tmp0) {
        const T numer = tmp1 - tmp0;
        u = numer >= denom ? T(1) : numer / denom;
        w = numer >= denom ? T(0) : T(1) - u;
      } else {
        u = 0;
        w = tmp1 <= 0 ? T(1) : (bw >= 0 ? T(0) : -bw / aww);
      }
    };
    if (s < 0) {
      farSide(a01 + b0, a11 + b1, s, t, b1, a11);
    } else if (t < 0) {
      farSide(a01 + b1, a00 + b0, t, s, b0, a00);
    } else {
      const T numer = a11 + b1 - a01 - b0;
      if (numer <= 0) {
        s = 0;
        t = 1;
      } else if (numer >= denom) {
        s = 1;
        t = 0;
      } else {
        s = numer / denom;
        t = 1 - s;
      }
    }
  }
  for (int k = 0; k < d; ++k) point[k] = v0[k] + (v1[k] - v0[k]) * s + (v2[k] - v0[k]) * t;
  return distanceTo(point, p);
}

#define VELLORA_TRIANGLE(T) template class Triangle<T>;
VELLORA_FOR_EACH_COORDINATE_TYPE(VELLORA_TRIANGLE)
#undef VELLORA_TRIANGLE
