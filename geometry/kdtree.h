// A balanced k-d tree over the vertices of one shape, for nearest and k-nearest vertex queries.
// Built once (setShape, build), it lives in two flat arrays in which node i has the children
// 2i + 1 and 2i + 2. It names vertices by their pool slots and holds its own reference to the
// pool, so an answer is the pool's own coordinate vector and stays valid while the tree lives;
// queries compare the coordinates as they were at the last build (held in node order beside the
// structure), so rebuild after the coordinates change. Of equally near vertices the root wins, then
// the first one the search visits. Not copyable; one thread at a time.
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

  // Fills the work rows from the shape's walk.
  void initSortMatrix();
  // The split axis of the work rows first to last: the coordinate of largest extent, the
  // lowest one on ties.
  int maxExtensionAxis(int first, int last) const;
  // Places the work rows first to last in the subtree of node a.
  void rbuild(int a, int first, int last);
  void place(int node, int row);
  // Runs the search of the tree from the root for q into the result.
  template <class Result>
  void searchFromRoot(const T* q, Result& result) const;
  void requireQuery(const Vector<T>& q, const char* where) const;

  Shape<T>* shape = nullptr;
  // The shape's slots in walk order, on the shape's pool.
  Vertices<T> vertices;
  // Per node: the slot of its vertex (-1 where none); its branching, -1 without children,
  // else 2 * split axis, plus 1 when it has a right child (a node with children always has a
  // left one); its vertex's coordinate vector in the pool; and a copy of its coordinates at
  // `space * node`.
  Vector<int> nodes;
  std::vector<int> branches;
  std::vector<const Vector<T>*> points;
  std::vector<T> coordinates;
  // Query scratch: q's squared offset from the cell along each coordinate.
  mutable std::vector<T> offsets;
  int space = 0;
  // Build scratch: per work row its slot, its coordinates and its pool vector; rows are
  // reordered through `order`.
  std::vector<int> rowSlots;
  std::vector<T> rowCoordinates;
  std::vector<const Vector<T>*> rowVectors;
  std::vector<int> order;
};
