// A named, ordered list of shapes, each entry with a reference flag; also every shape's extension
// set. The set does not own its shapes: destroying or copying it leaves them alone (copies share
// them), and only `clear()` deletes them. Entries may be null or repeated.
#pragma once

#include <string>
#include <vector>

#include "linalg/qavelsquarematrix.h"

template <class T>
class Shape;
template <class T>
class Vertices;
template <class T>
class VertexStack;
template <class T>
class QuadMesh;
enum ShapeType : int;

template <class T>
class ShapeSet {
 public:
  ShapeSet() = default;

  void setName(const std::string& text) { name = text; }
  const std::string& getName() const { return name; }

  int getSize() const { return int(shapes.size()); }
  int getNumShapes() const { return getSize(); }
  // No range test on the index.
  Shape<T>* operator[](int i) const { return shapes[i]; }
  bool isReference(int i) const { return referenceFlags[i]; }
  // At least one entry, all flagged.
  bool onlyReference() const;

  void addShape(Shape<T>* shape, bool reference);
  // Removes the first entry holding the shape, without deleting it.
  void removeShape(Shape<T>* shape);
  // Deletes every listed shape (once, however often listed), then empties the set; the name
  // stays.
  void clear();

  // The flagged entries, in order, all flagged, under an empty name; the shapes are shared.
  ShapeSet referenceShapeSet() const;

  // At least one entry, each non-null and of that type code.
  bool onlyShapeType(ShapeType code) const;
  // The vertices of the non-null entries.
  int numVertices() const;
  // A new set with the same name and flags whose entries are clones of the shapes, named like
  // them (null entries stay null); the caller owns the set and, through clear(), its shapes.
  ShapeSet* clone() const;

  // The vertex-by-vertex mean of the entries as a new shape on a pool of its own, owned by the
  // caller; null for an empty set. UsageError unless every entry is of the first one's type.
  Shape<T>* average() const;
  // Per entry, against the other set's entry of the same index (the other set must hold at
  // least as many, else SizeError): the squared distances of corresponding vertices and their
  // root mean square (both entries non-null, else UsageError), and the locators of the nearest
  // vertices (an empty list where either entry is null).
  std::vector<Vector<T>> squareDistances(const ShapeSet& other) const;
  Vector<T> rmsDistances(const ShapeSet& other) const;
  std::vector<std::vector<Vector<unsigned int>>> nearestNeighbors(const ShapeSet& other) const;

  // The set "mean" of per-index means of the quadrilateral meshes of the listed sets: at each
  // index of the first set, the mean (QuadMesh::mean) of the meshes at that index in the sets
  // from the first one holding one on, named and flagged like that first mesh; a null entry
  // flagged false where no set holds a mesh. The caller owns the new meshes. SizeError when a
  // listed set is shorter than the first.
  static ShapeSet computeMean(const std::vector<const ShapeSet*>& sets);
  // Per entry: the shift by which a closed mesh was turned to match the other set's entry
  // (QuadMesh::match), 0 for every other entry or a null partner. UsageError, before any
  // change, when the partner of a closed mesh is not a quadrilateral mesh.
  Vector<int> matchSurfaces(const ShapeSet& other);
  // Per entry: where both entries are quadrilateral meshes, the squared distances of their
  // vertices (level, position) over this mesh's levels and width (SizeError when the other
  // mesh is smaller); an empty matrix elsewhere.
  std::vector<Matrix<T>> sdistance(const ShapeSet& other) const;

  // Writes every non-null entry to directory/<set name>-<shape name> with its kind's suffix
  // (see Shape::save). Refused with ValueError before anything is written: an empty directory
  // name, a set or shape name that holds "/" or is "." or "..", two entries bound for one file.
  void save(const std::string& directory, bool overwrite) const;

  // Rigid alignment of whole sets, the vertices taken together as one cloud.
  // Every non-null entry's levels, and those of its extension shapes after it, as one stack
  // sharing the shapes' pools; UsageError for a kind that is neither a vertex set nor a stack.
  VertexStack<T> asVertexStack() const;
  // The principal axes transform v -> R (v + t) of all the vertices of the entries, which must
  // be vertex stacks (else UsageError; null entries are passed over). applyPAT moves every
  // distinct vertex of the entries once by it; extension shapes stay.
  void computePAT(Vector<T>& t, SquareMatrix<T>& R) const;
  void applyPAT();
  // The rigid motion v -> R v + t fitting this set's vertices onto the other's, both gathered
  // from their vertex-stack entries in entry, level and vertex order and paired in that order.
  void computeLSRegistration(const ShapeSet& other, Vector<T>& t, SquareMatrix<T>& R) const;
  // The same with each vertex of entry i paired with its nearest vertex of the other set's
  // entry i (one closest-point pass); every entry of both sets must be a vertex stack, the
  // other set at least as long, and a partner must hold a vertex wherever its entry does.
  void computeICPLSRegistration(const ShapeSet& other, Vector<T>& t, SquareMatrix<T>& R) const;
  // Vertex i at the centre of gravity of entry i, on a new pool; empty for an empty set,
  // UsageError for a null entry.
  Vertices<T> centroids() const;

 private:
  std::string name;
  std::vector<Shape<T>*> shapes;
  std::vector<bool> referenceFlags;
};
