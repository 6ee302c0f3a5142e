// The plain vertex set (shape type 6): an ordered list of pool slot numbers. Copies copy the
// list and share the pool; reordering or removing never moves coordinates, and every added vertex
// takes a new slot at the pool's end (slots are never given back). The nine list changes run
// under the process-wide vertex-operation lock; reads, setSize, setIndex and assignment do not.
// Searches compare strictly in list order, so the first position wins a tie.
#pragma once

#include <string>
#include <vector>

#include "geometry/concretevertexiterator.h"
#include "geometry/shape.h"

template <class T>
class Vertices : public Shape<T> {
 public:
  // Walks the set in list order, reading the list and pool as they are at each step.
  class ConcreteIterator final : public ConcreteVertexIterator<T> {
   public:
    explicit ConcreteIterator(const Vertices& set);
    ConcreteIterator* clone() const override { return new ConcreteIterator(*this); }
    const Vector<unsigned int>& locator() const override;
    // -1 past the end.
    int currentServerIndex() const override;
    void operator++(int) override { step(); }
    void operator++() override { step(); }
    void rewind() override;

   private:
    void step();

    Vertices* vertexSet;
    int position;
  };

  // No pool, no vertex.
  Vertices() = default;
  // n vertices at zero on a new pool (capacity 0 or less means n), slots 0 to n - 1.
  Vertices(int space, int n, int capacity, int growth);
  // The shape file's vertices (see Shape::load); no name.
  explicit Vertices(const std::string& file);
  Vertices(const Vertices& other) : Shape<T>(other), indexes(other.indexes) {}
  ~Vertices() override = default;

  using Shape<T>::operator=;
  Vertices& operator=(const Vertices& other);
  // Shares the other set's pool and copies its list; UsageError for a shape of another kind.
  void assign(const VertexClient<T>& other) override;
  Vertices* clone() const override { return new Vertices(*this); }
  int getNumVertices() const override { return int(indexes.size()); }
  ShapeType getShapeType() const override { return VerticesShape; }
  bool isComposite() const override { return false; }
  // Vertex locator[0].
  Vector<T>& operator[](const Vector<unsigned int>& locator) override;
  const Vector<T>& operator[](const Vector<unsigned int>& locator) const override;
  // The vertex-set layout of shape files: header (type code, space, count), then one line per
  // vertex. read takes a new pool of exactly the file's vertices, slots 0 to n - 1, and returns
  // the type code found whatever it is; on a malformed file it throws FileFormatError and
  // leaves the set unchanged.
  int read(std::istream& in) override;
  void write(std::ostream& out) const override;
  void print(const std::string& title, std::ostream& out) const override;
  ConcreteVertexIterator<T>* vertexIterator() override { return new ConcreteIterator(*this); }
  ConcreteVertexIterator<T>* vertexIterator() const override { return new ConcreteIterator(*this); }

  // Positions are not tested.
  int getIndex(int i) const { return indexes[i]; }
  void setIndex(int i, int slot) { indexes[i] = slot; }
  Vector<T>& operator[](int i) { return (*this->getServer())[indexes[i]]; }
  const Vector<T>& operator[](int i) const { return (*this->getServer())[indexes[i]]; }
  Vector<T>& vertex(int i) { return (*this)[i]; }
  const Vector<T>& vertex(int i) const { return (*this)[i]; }

  // n entries; with autoIndex, added entries continue from the last slot named (from 0 when
  // empty), else they are 0. The pool is not grown.
  void setSize(int n, bool autoIndex);

  // Additions copy the coordinates into new slots; SizeError for a vector of another size than
  // the space dimension, UsageError for a set without a pool.
  void append(const Vector<T>& v);
  void prepend(const Vector<T>& v);
  // Before position k (k = size appends).
  void insert(int k, const Vector<T>& v);
  // The other set's vertices in its order: its very slots on a shared pool, else copies in new
  // slots of this pool.
  virtual void append(const Vertices& other);
  void remove(int i);
  // Positions first to last, both included.
  void remove(int first, int last);
  // Keeps positions first to last only; nothing when last < first.
  void removeOutside(int first, int last);
  void reverse();
  // Rotates the list so that position k comes first; nothing for k <= 0 or k = size.
  void setOrigin(int k);

  // Searches, in list order. Positions of the extreme coordinate along an axis (0 below two
  // vertices).
  int findMax(int axis) const;
  int findMin(int axis) const;
  // The closest pair (i here, j in other); both sets must hold a vertex.
  void closestPoints(const Vertices& other, int& i, int& j) const;
  // For each vertex, the position of the nearest vertex of other.
  Vector<int> closestPointMap(const Vertices& other) const;
  // The smallest cyclic shift s maximising the sum over i of vertex i . other's vertex
  // (i - s) mod n; SizeError "Size mismatch" for sets of different sizes.
  int findMatch(const Vertices& other) const;
  // setOrigin(findMatch(other)): vertex i then pairs with other's vertex i.
  void match(const Vertices& other);
  // The axial mean direction (R cos phi, R sin phi) of a planar set seen from the origin, with
  // R in [0, 1]; weighted by the distances when asked. Empty for int.
  Vector<T> meanDirection(const Vector<T>& origin, bool weighted) const;
  // The same about the centre of gravity.
  Vector<T> meanDirection(bool weighted) const;

 private:
  // A new slot at the pool's end holding v, for the additions.
  int newSlot(const Vector<T>& v, const char* where);

  std::vector<int> indexes;
};
