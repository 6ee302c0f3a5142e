// The abstract base of every geometric item: a handle on a shared vertex pool, a name and an
// extension set of further shapes that belong with this one (listed, not owned). Copying a shape
// shares its pool but passes on neither name nor extensions; assigning keeps the target's name
// and extensions. The in-place operations (translate, scale, multiply, arithmetic, fromVector)
// write through the pool without detaching, so every shape naming the same slots sees them, and
// change each distinct slot once however often the shape names it. Kinds walk their vertices
// through the iterators that their vertexIterator() factories make.
#pragma once

#include <ios>
#include <iosfwd>
#include <string>
#include <vector>

#include "geometry/boundingbox.h"
#include "geometry/concreteedgeiterator.h"
#include "geometry/concretevertexiterator.h"
#include "geometry/shapeset.h"
#include "geometry/vertexclient.h"
#include "linalg/qavelmatrix.h"
#include "linalg/qavelsquarematrix.h"

template <class T>
class CurveStack;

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

  // Distances, by exhaustive search in walk order, the first of equally near vertices winning;
  // squared unless named otherwise. The vertex nearest to a point; null without vertices.
  const Vector<T>* nearestVertex(const Vector<T>& point) const;
  // Vertex i here against vertex i of other: ValueError for this very shape, SizeError for
  // another vertex count.
  Vector<T> squareDistances(const Shape& other) const;
  T rmsDistance(const Shape& other) const;
  // To the nearest vertex at another walk position (a coinciding vertex gives 0).
  Vector<T> squareNearestNeighborDistances() const;
  // To the nearest vertex of other; ValueError for this very shape.
  Vector<T> squareNearestNeighborDistances(const Shape& other) const;
  Vector<T> nearestNeighborDistances(const Shape& other) const;
  // Locators of the nearest vertex at a non-zero distance; an empty locator where none is.
  std::vector<Vector<unsigned int>> nearestNeighbors() const;
  // Locators of the nearest vertex of other (this very shape allowed); empty locators when
  // other has no vertex.
  std::vector<Vector<unsigned int>> nearestNeighbors(const Shape& other) const;
  // The mean and the largest distance of the vertices from the origin; 0 and 0 without
  // vertices.
  void stats(T& mean, T& maximum);

  // Second moments about the centre of gravity (a sum over the vertices, not a mean); the
  // first form puts the centre in c.
  SquareMatrix<T> inertia(Vector<T>& c) const;
  SquareMatrix<T> inertia() const;
  // The unit eigenvectors of the covariance as columns, by decreasing variance, determinant +1.
  SquareMatrix<T> principalAxes(Vector<T>& variances) const;
  SquareMatrix<T> principalAxes() const;
  // The principal axes transform v -> R (v + t): t = -cog, the rows of R the principal axes,
  // largest spread first. applyPAT moves the shape by it (through the shared pool).
  void computePAT(Vector<T>& t, SquareMatrix<T>& R) const;
  void applyPAT();
  // The rigid motion v -> R v + t (det R = +1, no scale) that fits this shape onto the target
  // by least squares, vertex i paired with the target's vertex i, or with the target's vertex
  // at correspondences[i]. The target is centred on all its vertices. A reflection is turned
  // into the best rotation by flipping the direction of the smallest singular value. SizeError
  // for a target with fewer vertices or a shorter list.
  void computeLSRegistration(Vector<T>& t, SquareMatrix<T>& R, const Shape& target) const;
  void computeLSRegistration(Vector<T>& t, SquareMatrix<T>& R, const Shape& target,
                             const std::vector<Vector<unsigned int>>& correspondences) const;

  // A tab-separated table, one line per vertex: its coordinates, then other's vertex minus it,
  // each field followed by a TAB. SizeError before anything else when space or size differ;
  // FileWriteError "File <name> already exists" (no file name set) unless overwrite, and
  // FileWriteError naming the file, with the system's reason, when it cannot be written whole
  // (the file then as it was).
  void saveDeformations(Shape& other, const std::string& file, bool overwrite);
  // An open curve stack on a pool of its own, level k the segment from vertex k here to vertex
  // k of other; SizeError when space or size differ.
  CurveStack<T> deformations(Shape& other);

  // Shape files. save writes to fileNameWithSuffix(file) and refuses an existing file unless
  // overwrite is set; the file is replaced whole or left as it was (writeWholeFile), and every
  // failure is a FileWriteError naming that file, with the system's reason. load fills this shape
  // through its virtual read (FileReadError, or FileFormatError naming the file). loadFile builds
  // the kind that the file's type code names, named after the file less its suffix; the caller
  // owns it.
  void save(const std::string& file, bool overwrite) const;
  // The file name with the kind's suffix (".cv", ".vx", ...) appended unless it ends the file
  // part already (case counts); unchanged for a code outside 0 to 8.
  std::string fileNameWithSuffix(const std::string& file) const;
  void load(const std::string& file);
  static Shape* loadFile(const std::string& file);

 protected:
  // Shape-file text for the kinds' writers: lines gathered into large pieces and handed to the
  // stream with its exception mask set; a stream failure (also one present at construction)
  // becomes FileWriteError at `where` (unset when null). The mask is restored on destruction.
  class FileWriter {
   public:
    FileWriter(std::ostream& out, const char* where);
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;
    ~FileWriter();
    // "# value"
    void header(long long value);
    void emptyLine();
    // The first `space` coordinates, one blank between them: integers in decimal, reals at six
    // significant digits in the "C" format (float widened to double).
    void vertex(const Vector<T>& v, int space);
    // Hands the rest to the stream and flushes it.
    void finish();

   private:
    void endLine();
    void send();

    std::ostream& out;
    const char* where;
    std::ios_base::iostate mask;
    std::string text;
  };

  // Shape-file tokens for the kinds' readers: blank-separated words, numbers in the "C" format
  // whatever the stream's locale. A missing or malformed token, or a count that cannot be,
  // throws FileFormatError at `where` without a file name (load adds it). Nothing past the last
  // token asked for is read.
  class FileReader {
   public:
    FileReader(std::istream& in, const char* where) : in(in), where(where) {}
    // A one-character marker and an integer, with or without blanks between them.
    int header();
    // header(), refused when negative (counts and the space dimension).
    int count();
    // count(), refused above maxSpace: no shape of the system has more dimensions.
    int space();
    static constexpr int maxSpace = 3;
    // count vertices of `space` coordinates each, appended to `into`; the space dimension must
    // be positive when there are vertices.
    void vertices(int count, int space, std::vector<T>& into);

   private:
    [[noreturn]] void fail(const char* what) const;

    std::istream& in;
    const char* where;
    std::string word;
  };

 private:
  // Checks type code, space and size before the vertex-by-vertex arithmetic.
  void requireCompatible(const Shape& other, const char* where, const char* what) const;

  ShapeSet<T> extensions;
  std::string name;
};
