// A triangle: a closed curve of three vertices V0, V1, V2, either on a pool of its own or naming
// three vertices of a vertex set whose pool it shares (the faces of a triangular mesh). The
// queries read the first three index entries only and, but for closestPoint, work in three
// dimensions: the normal is (V1 - V0) x (V2 - V1), and the containment and crossing tests project
// on the two axes other than the normal's largest component. A triangle without a plane (a zero
// normal) contains only the points of its sides and is crossed by no edge. Triangle<int> refuses
// what needs a square root (the unit normal, intersects, closestPoint).
#pragma once

#include "geometry/curve.h"
#include "geometry/edge.h"

template <class T>
class TriMesh;

template <class T>
class Triangle : public Curve<T> {
 public:
  // No pool, no vertex, closed.
  Triangle() = default;
  // Three vertices at zero on a new pool of that dimension.
  explicit Triangle(int space) : Curve<T>(space, 3, 0, 0, false) {}
  // Vertices i, j and k of the set (positions not tested), on the set's pool; UsageError for a
  // set without a pool.
  Triangle(const Vertices<T>& set, int i, int j, int k);
  Triangle(const Triangle& other) = default;
  ~Triangle() override = default;

  using Curve<T>::operator=;
  Triangle& operator=(const Triangle& other);
  Triangle* clone() const override { return new Triangle(*this); }

  // The normal of the plane: unit length when asked, else twice the area long. A degenerate
  // triangle gives the zero vector.
  Vector<T> normal(bool unit) const;
  // In the projection on axes a and b: 1 strictly inside, 2 on a side (ends included, within
  // the type's epsilon), 0 outside. RangeError for an axis beyond a vertex's coordinates.
  int projectionContains(const Vector<T>& p, int a, int b) const;
  // Whether p lies in the plane through V0 with normal n (|(V0 - p) . n| below epsilon, exactly
  // zero for int) and inside the triangle or on a side. The second form takes the triangle's own
  // normal, not normalised.
  using Curve<T>::contains;
  bool contains(const Vector<T>& p, const Vector<T>& n) const;
  bool contains(const Vector<T>& p) const;
  // The edge against the plane through V0 with normal n: 0 no meeting, 1 a crossing strictly
  // inside the triangle, 2 a crossing on a side, or the edge lying in the plane and meeting a
  // side in the projection. out receives the crossing point (the edge's P0 when it lies in the
  // plane) and is untouched when the edge misses the plane.
  using Curve<T>::intersects;
  int intersects(const Edge<T>& edge, Vector<T>& out, const Vector<T>& n) const;
  int intersects(const Edge<T>& edge, Vector<T>& out) const;
  // The point of the triangle (interior or boundary) nearest to p into out, and its distance; in
  // any dimension. A triangle whose sides are parallel takes the nearest point of its sides.
  T closestPoint(const Vector<T>& p, Vector<T>& out) const;

 private:
  friend class TriMesh<T>;

  // closestPoint on checked vertices of d coordinates: the point into `point` (d elements, not
  // aliasing a vertex or p), its distance returned.
  static T nearestPoint(const Vector<T>& v0, const Vector<T>& v1, const Vector<T>& v2,
                        const Vector<T>& p, T* point);
  // SizeError unless V1 and V2 have V0's size and, when given, p has it too.
  void requireSameSizes(const Vector<T>* p) const;
};
