// The handle for a changing walk over any shape's vertices: owns the concrete iterator that the
// shape makes. Writing through `current()` changes the pool slot, seen by every shape naming it.
//   for (VertexIterator<T> it(shape); Vector<T>* v = it.current(); it++) ...
// Not copyable.
#pragma once

#include "geometry/concretevertexiterator.h"

template <class T>
class Shape;

template <class T>
class VertexIterator {
 public:
  explicit VertexIterator(Shape<T>& shape);
  VertexIterator(const VertexIterator&) = delete;
  VertexIterator& operator=(const VertexIterator&) = delete;
  ~VertexIterator() { delete iterator; }

  Vector<T>* current() { return iterator->current(); }
  const Vector<unsigned int>& locator() const { return iterator->locator(); }
  int currentServerIndex() const { return iterator->currentServerIndex(); }
  void operator++(int) { (*iterator)++; }
  void rewind() { iterator->rewind(); }

 private:
  ConcreteVertexIterator<T>* iterator;
};
