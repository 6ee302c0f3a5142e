// An axis-aligned box of any dimension held as two owned corners, by convention vertex1 the
// minimum and vertex2 the maximum (only rectify() enforces it). A box with corners of size 0 is
// empty: it contains every point and intersects every box. A plain value.
#pragma once

#include "linalg/qavelvector.h"

template <class T>
class Shape;
template <class T>
class Vertices;

template <class T>
class BoundingBox {
 public:
  BoundingBox() = default;
  // The corners are stored as given, not reordered.
  BoundingBox(const Vector<T>& vertex1, const Vector<T>& vertex2)
      : vertex1(vertex1), vertex2(vertex2) {}

  // At least one coordinate, and both corners of the same size.
  bool isValid() const { return vertex1.getSize() > 0 && vertex1.getSize() == vertex2.getSize(); }
  const Vector<T>& getVertex1() const { return vertex1; }
  const Vector<T>& getVertex2() const { return vertex2; }
  void setVertex1(const Vector<T>& v) { vertex1 = v; }
  void setVertex2(const Vector<T>& v) { vertex2 = v; }

  // Puts the smaller coordinate of every axis into vertex1.
  void rectify();
  // Moves vertex1 down and vertex2 up by the margin(s).
  void expand(T margin);
  void expand(const Vector<T>& margins);
  // Grows the box to take in the point.
  void expandUpToPosition(const Vector<T>& point);

  T min(int axis) const;
  T max(int axis) const;
  T width(int axis) const;
  Vector<T> widths() const;
  // The distance between the corners; TypeError for int.
  T diagonal() const;
  // Widens the box about its centre to whole cells of the resolution (an int box narrows to the
  // integer quotient) and returns the cell count of every axis.
  Vector<int> adjustToResolution(T resolution);

  // Closed-box tests over this box's axes.
  bool contains(const Vector<T>& point) const;
  bool containsAllVertices(const Shape<T>& shape) const;
  bool containsAny(const Shape<T>& shape) const;
  bool intersects(const BoundingBox& other) const;
  // Ray tests over axes 0 to 2; inverse[i] is 1 / direction[i] (anything where it is 0).
  bool intersectsRay(const Vector<T>& origin, const Vector<T>& direction,
                     const Vector<T>& inverse) const;
  // The same plane test with the planes through vertex1 only, and no inside test.
  bool intersectsLeftRay(const Vector<T>& origin, const Vector<T>& direction,
                         const Vector<T>& inverse) const;

  // The smallest box holding both; an empty side is ignored.
  BoundingBox merge(const BoundingBox& other) const;
  // (vertex1 + vertex2) / 2, truncated for int.
  Vector<T> cog() const;
  // The 2^d corners: coordinate i of corner j is vertex1[i] where bit i of j is set, else
  // vertex2[i].
  Vertices<T> vertices() const;

 private:
  bool isEmpty() const { return vertex1.getSize() == 0 && vertex2.getSize() == 0; }
  // Steps 3 to 7 of the ray test: the farthest candidate plane's crossing lies on the box.
  bool crossingOnBox(const Vector<T>& origin, const Vector<T>& direction, const Vector<T>& inverse,
                     const T planes[3], const bool between[3]) const;

  Vector<T> vertex1;
  Vector<T> vertex2;
};
