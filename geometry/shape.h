// The abstract base of every geometric item: a handle on a shared vertex pool, a name and an
// extension set of further shapes that belong with this one (listed, not owned). Copying a shape
// shares its pool but passes on neither name nor extensions; assigning keeps the target's name
// and extensions. The in-place operations (translate, scale, multiply, arithmetic, fromVector)
// write through the pool without detaching, so every shape naming the same slots sees them, and
// change each distinct slot once however often the shape names it. Kinds walk their vertices
// through the iterators that their vertexIterator() factories make.
#pragma once

#include <iosfwd>
#include <string>

#include "geometry/boundingbox.h"
#include "geometry/concreteedgeiterator.h"
#include "geometry/concretevertexiterator.h"
#include "geometry/shapeset.h"
#include "geometry/vertexclient.h"
#include "linalg/qavelmatrix.h"

// Shape kinds by type code, as written first in shape files; other values name no kind.
enum ShapeType : int {
  ClosedCurveShape = 0,
  OpenCurveShape = 1,
  ClosedCurveStackShape = 2,
  OpenCurveStackShape = 3,
  ClosedQuadMeshShape = 4,
  OpenQuadMeshShape = 5,
  VerticesShape = 6,
  VertexStackShape = 7,
  TriMeshShape = 8
};

template <class T>
class Shape : public VertexClient<T> {
 public:
  // No pool.
  Shape() = default;
  // A new pool of `size` vertices (see VertexServer for capacity and growth).
  Shape(int space, int size, int capacity, int growth);
  // Shares the pool; empty name, empty extension set.
  Shape(const Shape& other) : VertexClient<T>(other) {}
  ~Shape() override = default;

  using VertexClient<T>::operator=;
  // The virtual assign of the kind; name and extensions stay.
  virtual Shape& operator=(const Shape& other);
  // A new shape of the same kind, sharing the pool, owned by the caller.
  virtual Shape* clone() const = 0;
  // The pool's space dimension, 0 without a pool.
  virtual int getSpace() const;
  virtual int getNumVertices() const = 0;
  virtual ShapeType getShapeType() const = 0;
  virtual bool isComposite() const = 0;
  // The vertex that a locator names (position, or level then position).
  virtual Vector<T>& operator[](const Vector<unsigned int>& locator) = 0;
  virtual const Vector<T>& operator[](const Vector<unsigned int>& locator) const = 0;
  // Vertex by vertex in walk order; UsageError unless type code, space and size agree.
  virtual void operator+=(const Shape& other);
  virtual void operator-=(const Shape& other);
  // The kind's shape-file body; read returns the type code found.
  virtual int read(std::istream& in) = 0;
  virtual void write(std::ostream& out) const = 0;
  virtual void print(const std::string& title, std::ostream& out) const;
  // New iterators owned by the caller (as a rule the VertexIterator and ConstVertexIterator
  // handles); these base forms yield nothing.
  virtual ConcreteVertexIterator<T>* vertexIterator() { return new ConcreteVertexIterator<T>(); }
  virtual ConcreteVertexIterator<T>* vertexIterator() const {
    return new ConcreteVertexIterator<T>();
  }
  virtual ConcreteEdgeIterator<T>* edgeIterator() { return new ConcreteEdgeIterator<T>(); }
  virtual ConcreteEdgeIterator<T>* edgeIterator() const { return new ConcreteEdgeIterator<T>(); }

  void setName(const std::string& text) { name = text; }
  const std::string& getName() const { return name; }
  int getSize() const { return getNumVertices(); }
  // "UnkwownShape" for a code outside 0 to 8.
  std::string getShapeTypeName() const;
  bool hasExtensions() const { return extensions.getSize() > 0; }
  ShapeSet<T>* getExtensions() { return &extensions; }
  const ShapeSet<T>* getExtensions() const { return &extensions; }

  // Whole-shape geometry, through the vertex iterators.
  Vector<T> cog() const;
  void translate(const Vector<T>& v);
  void scale(const Vector<T>& scales);
  void scale(T factor);
  // Every vertex v becomes m v; m must be square of the space dimension.
  void multiply(const Matrix<T>& m);
  void center();
  // The own vertices only.
  void operator*=(T x);
  // The own vertices, then every extension shape; an int shape refuses a zero divisor.
  void operator/=(T x);
  // All coordinates, vertex after vertex (x0, y0, x1, y1, ...).
  Vector<T> toVector() const;
  void fromVector(const Vector<T>& v);

  // Per-axis extremes of the vertices; a shape without vertices gives corners of space-dimension
  // zeros.
  BoundingBox<T> boundingBox() const;

 private:
  // Checks type code, space and size before the vertex-by-vertex arithmetic.
  void requireCompatible(const Shape& other, const char* where, const char* what) const;

  ShapeSet<T> extensions;
  std::string name;
};
