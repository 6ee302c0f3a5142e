// The composite shape (type 7): an ordered list of owned vertex-set levels, a vertex addressed by
// (level, position). Levels may sit on different pools (a level added from a vertex set shares
// that set's pool) until detach() gathers them onto one private pool, numbered level by level.
// Copies get new levels on the same pools. Operations that add levels go through the virtual
// append, prepend, insert and newLevel, so derived kinds make their own kind of level.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geometry/vertices.h"

template <class T>
class VertexStack : public Shape<T> {
 public:
  // Walks level by level, passing over empty levels.
  class ConcreteIterator final : public ConcreteVertexIterator<T> {
   public:
    explicit ConcreteIterator(const VertexStack& stack);
    ConcreteIterator(const ConcreteIterator& other);
    ConcreteIterator* clone() const override { return new ConcreteIterator(*this); }
    // (level, position within the level), while on a vertex.
    const Vector<unsigned int>& locator() const override;
    // -1 past the end.
    int currentServerIndex() const override;
    void operator++(int) override { step(); }
    void operator++() override { step(); }
    void rewind() override;

   private:
    using LevelIterator = typename Vertices<T>::ConcreteIterator;
    void step();
    // Moves on from empty levels; none past the last level.
    void settle();

    VertexStack* stack;
    int level;
    std::unique_ptr<LevelIterator> levelIterator;
  };

  // No pool, no level.
  VertexStack() = default;
  // height levels of width vertices each on one new pool, level k naming slots k * width on.
  VertexStack(int space, int height, int width, int capacity, int growth);
  // The shape file's levels (see Shape::load); no name.
  explicit VertexStack(const std::string& file);
  VertexStack(const VertexStack& other);
  ~VertexStack() override = default;

  using Shape<T>::operator=;
  VertexStack& operator=(const VertexStack& other);
  // Shares the other stack's pools with new levels (made by newLevel, each given its source's
  // list and pool as a plain vertex set); UsageError for a shape of another kind.
  void assign(const VertexClient<T>& other) override;
  // Gathers the stack and its levels onto one private pool unless they alone hold it already.
  void detach() override;
  VertexStack* clone() const override { return new VertexStack(*this); }
  // The pool's dimension, else the first level's, else 0.
  int getSpace() const override;
  int getNumVertices() const override;
  ShapeType getShapeType() const override { return VertexStackShape; }
  bool isComposite() const override { return true; }
  Vector<T>& operator[](const Vector<unsigned int>& locator) override;
  const Vector<T>& operator[](const Vector<unsigned int>& locator) const override;
  // The stack layout of shape files: header (type code, space, level count), then per level two
  // empty lines, its count and its vertex lines. read makes every level anew through newLevel()
  // on one new pool, level after level in consecutive slots, and returns the type code found;
  // a file of no levels gives an empty stack on an empty pool. On a malformed file it throws
  // FileFormatError and leaves the stack unchanged.
  int read(std::istream& in) override;
  void write(std::ostream& out) const override;
  void print(const std::string& title, std::ostream& out) const override;
  ConcreteVertexIterator<T>* vertexIterator() override { return new ConcreteIterator(*this); }
  ConcreteVertexIterator<T>* vertexIterator() const override { return new ConcreteIterator(*this); }

  // Copies of the other stack's levels after the last level (before the first), in its order.
  virtual void append(const VertexStack& other);
  virtual void prepend(const VertexStack& other);
  // insert at the end (at 0).
  virtual void append(const Vertices<T>& set);
  virtual void prepend(const Vertices<T>& set);
  // A plain vertex-set copy of the set (same pool, copied list) as level `position`; the stack
  // takes that pool when it has none.
  virtual void insert(unsigned int position, const Vertices<T>& set);
  // A new empty level without a pool, owned by the caller.
  virtual Vertices<T>* newLevel() const { return new Vertices<T>(); }

  int getHeight() const { return int(levels.size()); }
  Vertices<T>& operator[](int level) { return *levels[level]; }
  const Vertices<T>& operator[](int level) const { return *levels[level]; }
  void remove(unsigned int level);
  // Reverses the level order only.
  void reverse();
  // Ascending by a coordinate of each level's first vertex (selection sort, not stable).
  void sort(int coordinate);
  // Copies of all vertices, level after level, on a pool of their own.
  Vertices<T> cat() const;
  // For each vertex, the locator of the nearest vertex of other (first in (level, position)
  // order among equals), as a 2-D int stack shaped like this one.
  VertexStack<int> closestPointMap(const VertexStack& other) const;

 protected:
  // Takes the level as level `position`; the stack takes the level's pool when it has none.
  void insertLevel(unsigned int position, std::unique_ptr<Vertices<T>> level);
  // Why read refuses a file of these level vertex counts; null when it reads them.
  virtual const char* refusedLevels(const std::vector<int>& /*counts*/) const { return nullptr; }

 private:
  std::vector<std::unique_ptr<Vertices<T>>> levels;
};
