// A triangulated surface (shape type 8): a vertex set, a list of triangle slots over its vertex
// positions, one normal per vertex (or none) and an optional owned colour mesh. A triangle's
// number is its slot: removing one empties the slot and renumbers nothing, and walks over the
// triangles skip empty slots. Each triangle is a Triangle on the mesh's pool naming the slots of
// its three positions; per vertex the mesh lists the triangles that use it (a triangle naming a
// vertex twice is listed twice). Copies share the vertex and normal pools, copy the triangles and
// carry no colours. Positions and triangle numbers are checked (RangeError). The volume, centre
// of gravity, inside test and STL export need three dimensions. TriMesh<int> refuses what needs a
// square root and computes no normals.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "geometry/triangle.h"
#include "geometry/vertices.h"

template <class T>
class TriMesh : public Vertices<T> {
 public:
  // No pool, no vertex, no triangle, no normals, no colours.
  TriMesh() = default;
  // n vertices at zero on a new pool (see Vertices), n empty triangle lists.
  TriMesh(int space, int n, int capacity, int growth);
  // The set's vertices (its pool shared, its list copied), no triangle.
  explicit TriMesh(const Vertices<T>& set);
  // The shape file's mesh (see Shape::load); no name.
  explicit TriMesh(const std::string& file);
  // The other mesh's vertices and structure, without colours.
  TriMesh(const TriMesh& other);
  ~TriMesh() override;

  using Vertices<T>::operator=;
  // Vertices::assign, then assign(other); name and extensions stay.
  TriMesh& operator=(const TriMesh& other);
  // The other mesh's triangles (copies naming the same pool slots), per-vertex lists and normals
  // (their pool shared); the vertex list stays and the colours are dropped. Nothing for itself.
  using Vertices<T>::assign;
  void assign(const TriMesh& other);
  TriMesh* clone() const override { return new TriMesh(*this); }
  ShapeType getShapeType() const override { return TriMeshShape; }
  // A private copy of the pool when it is shared, the triangles moved onto it.
  void detach() override;
  // The mesh body of shape files: the vertex lines, "# m" and m lines of three positions, then
  // "# 0", or "# 1" and one normal line per vertex. read replaces the whole mesh, scales the
  // normals read to unit length (computing them when the file has none) and returns the type
  // code found; a malformed body throws FileFormatError and leaves the mesh unchanged. write
  // writes "# 0" unless there is one normal per vertex; a failing stream is a FileWriteError.
  int read(std::istream& in) override;
  void write(std::ostream& out) const override;
  // Vertices::append, then one empty triangle list for each new vertex; the normals stay.
  void append(const Vertices<T>& other) override;

  // The unit cube [0, 1]^3: 8 vertices, 12 outward triangles, normals; writes its area and a
  // line end to standard error.
  static TriMesh cube();

  // Triangles. The first three elements of the vector are the corners (later ones are kept but
  // unused); RangeError unless each lies in [0, n), SizeError for fewer than three.
  void addTriangle(const Vector<int>& corners);
  void addTriangle(int a, int b, int c);
  // Replaces every triangle by the list's, numbered 0 on; nothing changes when one is refused.
  void setTriangles(const std::vector<Vector<int>>& list);
  // Empties the slot (RangeError for a number outside the slots or an empty slot).
  void removeTriangle(int t);
  // The number of slots, empty ones included.
  int getNumTriangles() const { return int(triangles.size()); }
  // The slot's triangle, null when empty; the mesh keeps it, and keeps its vertex slots.
  const Triangle<T>* triangle(int t) const;
  // The positions given for the slot, -1s once removed.
  const Vector<int>& getTriangleIndexes(int t) const;
  // The numbers of the triangles that use vertex v, in the order they were added.
  std::vector<int> star(int v) const;

  // Vertices. setSize names consecutive slots after the last listed one (the pool grows to hold
  // them) and keeps one triangle list per vertex; RangeError when a triangle uses a vertex that
  // shrinking would drop, UsageError for growing a mesh without a pool.
  void setSize(int n);
  // Removes the triangles using vertex v, its normal and the vertex; later positions move down
  // by one in the index list, the normals and the triangles' positions.
  void remove(int v);

  // Normal k; RangeError unless the mesh has a normal k.
  const Vector<T>& getNormal(int k) const;
  void setNormal(int k, const Vector<T>& normal);

  // Takes ownership of a colour mesh of the mesh's vertex count, releasing the one held; null
  // releases it, the mesh held changes nothing. Another vertex count is refused with SizeError,
  // the colours held staying and the argument remaining the caller's.
  void setVertexColors(TriMesh<int>* colors);
  TriMesh<int>* getVertexColors() { return vertexColors.get(); }
  const TriMesh<int>* getVertexColors() const { return vertexColors.get(); }
  bool hasVertexColors() const { return vertexColors != nullptr; }

  // Drops triangles, normals and colours; the vertices stay, each with an empty triangle list.
  void clear();

  // Unit normals per vertex: the unit face normals summed with the corner angles as weights;
  // triangles with a side of no length are skipped and a vertex of no triangle keeps a zero
  // normal. Nothing for int.
  void computeNormals();
  // computeNormals, then `iterations` times each normal replaced by the unit sum of itself and
  // its neighbours' (one generation read, the next written).
  void smoothNormals(int iterations);
  // The other corners of the triangles of vertex v, ascending, each once.
  std::vector<int> neighbours(int v) const;

  // Measures, over the non-empty triangles. The total area (TypeError for int).
  T area() const;
  // The enclosed volume of a closed, consistently oriented surface, never negative.
  T volume() const;
  // The radius of the sphere of that volume; throws the int 1 when the mesh is not
  // three-dimensional.
  T equivalentRadius() const;
  // The centroid of the enclosed solid: the tetrahedra from the vertex mean G to each triangle,
  // their centroids weighted by their signed volumes; MathError when the volumes sum to zero.
  Vector<T> centerOfGravity() const;

  // Queries. The point of the surface nearest to p (vertex 0 when no triangle is nearer) into q,
  // and its distance; SizeError for a mesh without vertices.
  T closestPoint(const Vector<T>& p, Vector<T>& q) const;
  // Whether p lies on or inside the surface, by the parity of the crossings of segments from p
  // to beyond the bounding box (a segment grazing a side is replaced by another).
  bool contains(const Vector<T>& p) const;

  // ASCII STL of the non-empty triangles named after the shape, with unit facet normals, numbers
  // in the C format at the stream's precision and notation; SizeError for a triangle of another
  // dimension than 3, FileWriteError for a failing stream.
  void export2AsciiSTL(std::ostream& out) const;

 private:
  template <class U>
  friend class TriMesh;

  // The three positions of slot t, each checked against the vertex count.
  const int* positions(int t, const char* where) const;
  void requirePosition(int v, const char* where) const;
  void requireSlot(int t, const char* where) const;
  // The triangle without position checks, for the lists already checked.
  void pushTriangle(const Vector<int>& corners);
  // Empties slot t and drops its number from the lists of its vertices.
  void dropTriangle(int t);
  // One (possibly empty) triangle list per vertex.
  void sizeStars();
  // Appends the neighbours of v to into (cleared first).
  void collectNeighbours(int v, std::vector<int>& into) const;
  // The vertices of slot t's own pool slots (false for an empty slot), each checked to hold
  // `space` coordinates.
  bool corners(int t, int space, const char* where, const Vector<T>* (&corner)[3]) const;
  // visit(t, a, b, c) with those vertices for each non-empty slot.
  template <class Visit>
  void forEachTriangle(int space, const char* where, Visit&& visit) const;
  bool hasTriangles() const;

  // What the walks read of slot t, in one contiguous array: the pool and slots of its
  // triangle's vertices (no pool for an empty slot) and its first three positions.
  struct Face {
    const VertexServer<T>* pool;
    int slots[3];
    int positions[3];
  };

  std::vector<std::unique_ptr<Triangle<T>>> triangles;
  std::vector<Vector<int>> triangleIndexes;
  std::vector<Face> faces;
  std::vector<std::vector<int>> stars;
  Vertices<T> normals;
  std::unique_ptr<TriMesh<int>> vertexColors;
};
