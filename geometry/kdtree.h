// A balanced k-d tree over the vertices of one shape, for nearest and k-nearest vertex queries.
// Built once (setShape, build), it lives in two flat arrays in which node i has the children
// 2i + 1 and 2i + 2. It names vertices by their pool slots and holds its own reference to the
// pool, so an answer is the pool's own coordinate vector and stays valid while the tree lives;
// queries compare the coordinates as they were at the last build (held beside the structure,
// subtree by subtree), so rebuild after the coordinates change. Of equally near vertices the
// root wins, then the first one the search visits. Not copyable; one thread at a time.
#pragma once

#include <vector>

#include "geometry/vertices.h"

template <class T>
class KDTree {
 public:
  KDTree() = default;
  KDTree(const KDTree&) = delete;
  KDTree& operator=(const KDTree&) = delete;

  Shape<T>* getShape() const { return shape; }
  // The shape that the next build reads. UsageError for a shape without vertices, a composite
  // shape that is not a vertex stack, and a stack with a level off the stack's own pool; the
  // tree is then unchanged.
  void setShape(Shape<T>& shape);
  // Indexes the shape's vertices as they are now; UsageError without a non-empty shape.
  void build();

  // The vertex nearest to q (q of the tree's space dimension, else SizeError); UsageError
  // before build.
  const Vector<T>& nearestVertex(const Vector<T>& q) const;
  // result becomes the set of the k vertices nearest to q, nearest first (ties in the order
  // found), on the tree's pool; fewer when the shape has fewer, none for k below 1.
  void nearestVertices(Vertices<T>& result, const Vector<T>& q, int k);

 private:
  // The state of a nearest-vertex query: the best node and its squared distance.
  struct Best {
    int node;
    T distance;
    T bound() const { return distance; }
    void offer(int a, T d, const int*) {
      if (d < distance) *this = {a, d};
    }
  };
  // The state of a k-nearest query: the k best slots and their distances, nearest first; slot
  // -1 marks an empty entry. offer takes the slots of the nodes.
  struct KBest {
    std::vector<int> slots;
    std::vector<T> distances;
    T bound() const { return distances.back(); }
    void offer(int a, T d, const int* nodeSlots);
  };

  // Fills the walk's slots and pool vectors, the work rows' payload.
  void initSortMatrix();
  // The split axis of the work rows first to last: the coordinate of largest extent, the
  // lowest one on ties.
  template <class Row>
  int maxExtensionAxis(const Row* rows, int first, int last) const;
  // Places the work rows first to last in the subtree of node a, whose records start at
  // `position`.
  template <class Row>
  void rbuild(Row* rows, int a, int position, int first, int last);
  template <class Row>
  void place(int node, int position, const Row& row, int axis);
  // Runs the search of the tree from the root for q into the result.
  template <class Result>
  void searchFromRoot(const T* q, Result& result) const;
  void requireQuery(const Vector<T>& q, const char* where) const;

  Shape<T>* shape = nullptr;
  // The shape's slots in walk order, on the shape's pool.
  Vertices<T> vertices;
  // Per node: the slot of its vertex (-1 where none) and its vertex's coordinate vector in the
  // pool.
  Vector<int> nodes;
  std::vector<const Vector<T>*> points;
  // The search's copy of the tree: per node a record of `stride` elements, a copy of its
  // coordinates, then in the bytes of the elements after them its split axis and its index in
  // `nodes`. A subtree's records form one block, its root first, then its left subtree's block,
  // then its right one's, so a node of c vertices has a left child when c >= 2 and a right one
  // when c >= 3. `recordStorage` holds the records so that each lies in one 64-byte line;
  // `count` records, from the last build that got that far.
  std::vector<T> recordStorage;
  T* records = nullptr;
  int stride = 0;
  int count = 0;
  // Query scratch: q's squared offset from the cell along each coordinate.
  mutable std::vector<T> offsets;
  int space = 0;
  // Build scratch: the slots and pool vectors of the walk.
  std::vector<int> rowSlots;
  std::vector<const Vector<T>*> rowVectors;
};
