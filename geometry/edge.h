// A line segment: an open curve of two vertices, P0 (the start) and P1 (the end), either on a
// pool of its own or naming two vertices of a vertex set whose pool it shares. The queries read
// the first two index entries only. The parameter t of a point P0 + t (P1 - P0) is 0 at P0 and 1
// at P1. The projected tests read the coordinates in place and allocate nothing without an
// output point; for int they compute exactly.
#pragma once

#include "geometry/curve.h"

template <class T>
class Edge : public Curve<T> {
 public:
  // The projection of a segment on two axes: (x0, y0) to (x1, y1).
  struct Projection {
    T x0, y0, x1, y1;
  };

  // No pool, no vertex, open.
  Edge() { this->setOpen(true); }
  // Two vertices at zero on a new pool of that dimension.
  explicit Edge(int space) : Curve<T>(space, 2, 0, 0, true) {}
  // Vertices i and j of the set (positions not tested), on the set's pool; UsageError for a set
  // without a pool.
  Edge(const Vertices<T>& set, int i, int j);
  Edge(const Edge& other) = default;
  ~Edge() override = default;

  using Curve<T>::operator=;
  Edge& operator=(const Edge& other);
  Edge* clone() const override { return new Edge(*this); }

  // The point of the segment nearest to p into out; returns the parameter of p's orthogonal
  // projection on the line, unclamped (0 for an edge whose vertices coincide). For int the
  // parameter is the quotient truncated toward zero and the inner point is rounded to the
  // nearest integers.
  T closestPoint(const Vector<T>& p, Vector<T>& out) const;
  // The cut with the hyperplane n . x = c: 0 none, 1 one point (into out), 2 the whole segment
  // lies in it (out = P0). Exact comparisons. TypeError for int.
  int intersects(const Vector<T>& n, T c, Vector<T>& out) const;
  // Whether the two segments meet in the projection on a and b, ends included; parallel or
  // collinear segments never do. On a meeting out (when given) becomes the 2-element point.
  bool projectionIntersects(const Edge& other, int a, int b, Vector<T>* out = nullptr) const;
  // The same with the other edge taken as its whole line.
  bool projectionIntersectsLine(const Edge& other, int a, int b, Vector<T>* out = nullptr) const;

  // The segment and vertex forms that curves call on their own vertices.
  static Projection project(const Vector<T>& p0, const Vector<T>& p1, int a, int b) {
    return {p0[a], p0[b], p1[a], p1[b]};
  }
  // The projected test of segment p against q (a segment, or its line when `line` is set).
  static bool crosses(const Projection& p, const Projection& q, bool line, Vector<T>* out);
  // closestPoint for the segment p0 p1.
  static T closestPoint(const Vector<T>& p0, const Vector<T>& p1, const Vector<T>& p,
                        Vector<T>& out);

 private:
  bool projectedTest(const Edge& other, int a, int b, bool line, Vector<T>* out) const;
};
