// The base of the edge iterators: an iterator over no edge. Curves make their own; a caller of
// Shape::edgeIterator owns and deletes the iterator it receives. The current edge is only
// pointed at, never owned.
#pragma once

template <class T>
class Edge;

template <class T>
class ConcreteEdgeIterator {
 public:
  ConcreteEdgeIterator() : currentEdge(nullptr) {}
  virtual ~ConcreteEdgeIterator() = default;

  virtual Edge<T>* current() { return currentEdge; }
  virtual void operator++(int) {}
  virtual void rewind() {}

 protected:
  Edge<T>* currentEdge;
};
