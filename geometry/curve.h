// An ordered chain of vertices on a shared pool, open (a polyline) or closed (a polygon whose last
// vertex joins the first). Copies share the pool and copy the index list and the closure. The
// planar members take two axes a and b and work on the projection of the vertices on them, a as
// x and b as y (counterclockwise is positive area with a pointing right and b up). Curve<int>
// refuses what needs a square root (length, closest point, normals, resampling) with TypeError;
// its area, orientation, intersection and containment tests are exact.
#pragma once

#include <string>
#include <vector>

#include "geometry/concreteedgeiterator.h"
#include "geometry/vertices.h"

template <class T>
class CurveResampling;
template <class T>
class Edge;

template <class T>
class Curve : public Vertices<T> {
 public:
  // Walks the edges in order, edge k running from vertex k to vertex k + 1 and, on a closed
  // curve of two vertices or more, the closing edge n - 1 from vertex n - 1 to vertex 0. The
  // current edge is one Edge on the curve's pool, owned by the iterator and rewritten at every
  // step; the curve must outlive the iterator and keep its vertex count.
  class EdgeIterator : public ConcreteEdgeIterator<T> {
   public:
    explicit EdgeIterator(const Curve& curve);
    EdgeIterator(const EdgeIterator&) = delete;
    EdgeIterator& operator=(const EdgeIterator&) = delete;
    ~EdgeIterator() override;

    void operator++(int) override;
    void rewind() override;
    // The number of the current edge.
    int getCount() const { return count; }

    // The other iterator must be a curve's edge iterator (std::bad_cast otherwise); equal when
    // both walk the same curve object and stand on the same edge number.
    bool operator==(const ConcreteEdgeIterator<T>& other) const;
    bool operator!=(const ConcreteEdgeIterator<T>& other) const { return !(*this == other); }
    // Whether this edge comes just before (after) the other's on the same curve; the closing
    // edge of a closed curve comes before edge 0.
    bool isPrevious(const EdgeIterator& other) const;
    bool isNext(const EdgeIterator& other) const;
    bool isAdjacent(const EdgeIterator& other) const { return isPrevious(other) || isNext(other); }

   private:
    void dropEdge();

    const Curve* curve;
    int count;
    bool closingPending;
  };

  // No pool, no vertex, closed.
  Curve() : open(false) {}
  // n vertices at zero on a new pool (capacity and growth of 0 or less mean n), slots 0 to n - 1.
  Curve(int space, int n, int capacity, int growth, bool open);
  // The set's vertices: its pool shared, its list copied.
  Curve(const Vertices<T>& set, bool open) : Vertices<T>(set), open(open) {}
  Curve(const Curve& other) : Vertices<T>(other), open(other.open) {}
  // The shape file's curve (see Shape::load), closed unless its type code is 1; no name.
  explicit Curve(const std::string& file);
  ~Curve() override = default;

  using Vertices<T>::operator=;
  Curve& operator=(const Curve& other);
  // Shares the other curve's pool and copies its list and closure; std::bad_cast for a shape that
  // is no curve. Name and extensions stay.
  void assign(const VertexClient<T>& other) override;
  Curve* clone() const override { return new Curve(*this); }
  // OpenCurveShape or ClosedCurveShape.
  ShapeType getShapeType() const override;
  // The vertex-set body; open exactly when the file's type code is 1.
  int read(std::istream& in) override;
  ConcreteEdgeIterator<T>* edgeIterator() override { return new EdgeIterator(*this); }
  ConcreteEdgeIterator<T>* edgeIterator() const override { return new EdgeIterator(*this); }

  void setOpen(bool flag) { open = flag; }
  bool isOpen() const { return open; }
  bool isClosed() const { return !open; }
  // The number of edges: n - 1 when open, n when closed (none below two vertices).
  int getNumEdges() const;

  // Measures. The perimeter, the closing edge included when closed.
  T length() const;
  // Twice the signed area of the projection (shoelace); 0 when open or below three vertices.
  // Summed in double for float, exactly for int (the sum wraps to int only when it exceeds it).
  T twiceArea(int a, int b) const;
  // 1 above epsilon, -1 below -epsilon, 0 in between (Vector<T>::epsilon).
  int projectedAreaSign(int a, int b) const;
  bool isClockwise(int a, int b) const { return projectedAreaSign(a, b) == -1; }
  // Reverses the index list when the curve has the other definite orientation.
  void setClockwise(bool clockwise, int a, int b);

  // Queries over the projected edges; segments touching at an end meet, parallel ones never do.
  // Whether some edge of this curve meets some edge of the other.
  bool intersects(const Curve& other, int a, int b) const;
  // Whether two edges meet that are neither the same nor adjacent.
  bool selfIntersects(int a, int b) const;
  // Edge k once for every edge of the other curve that it meets, in increasing order.
  std::vector<int> intersectionIndexes(const Curve& other, int a, int b) const;
  // The point of the curve nearest to p into q, and its distance; -1 (q unchanged) without edge.
  T closestPoint(const Vector<T>& p, Vector<T>& q) const;
  // Crossing count on a ray towards increasing a; every vertex counts as inside, an open curve
  // contains nothing.
  bool contains(const Vector<T>& p, int a, int b) const;
  // Every vertex of the other curve inside and no edges meeting; SizeError for an empty closed
  // curve.
  bool contains(const Curve& other, int a, int b) const;
  // Unit normals (the tangent turned a quarter counterclockwise) on a new 2-D pool; they point
  // inside a curve of positive area. SizeError below two vertices.
  Vertices<T> normals(int a, int b) const;

  // Editing. One closed curve: this curve to its vertex nearest the other, once around the
  // other from there, and back.
  Curve join(const Curve& other) const;
  // Cuts at the pairs of edge numbers (an odd last number is ignored): piece k + 1 runs from the
  // first vertex of edge L[2k] to the last of edge L[2k + 1], piece 0 is the rest; each piece
  // keeps the closure and takes a private pool. SizeError for an edge number outside the curve.
  std::vector<Curve> split(const std::vector<int>& edges) const;
  // Cut where the other curve crosses (intersectionIndexes).
  std::vector<Curve> split(const Curve& other, int a, int b) const;
  // The closed square (x, y), (x + s, y), (x + s, y + s), (x, y + s) of space 2.
  static Curve square(T x, T y, T s);

  // Arc-length resampling. A new curve of n vertices on a pool of its own, with this closure.
  Curve resample(int n) const;
  // Into the destination, whose vertex count is the number of samples; it takes this closure.
  void resample(Curve& destination) const;
  // Closed: CurveResampling::apply with the destination's vertex count.
  void resamplePolygon(Curve& destination) const;
  // Open, into the destination's own vertices without replacing them: both ends kept.
  void resamplePolyline(Curve& destination) const;
  // For each vertex, its distance in the plane of a and b to the resampled curve's segment that
  // it faces; the resampled curve needs two vertices or more.
  void resamplingError(const Curve& resampled, Vector<T>& errors, int a, int b) const;

 private:
  friend class CurveResampling<T>;

  // SizeError for fewer than one sample or a curve without vertices.
  void requireResampling(int samples, const char* where) const;
  // The vertex after vertex k along the chain (vertex 0 after the last).
  int next(int k) const { return k + 1 < this->getNumVertices() ? k + 1 : 0; }

  bool open;
};
