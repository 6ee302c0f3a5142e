// The handle for a read-only walk over any shape's vertices: owns the concrete iterator that the
// shape makes. Copies clone the concrete iterator and then walk independently.
//   for (ConstVertexIterator<T> it(shape); const Vector<T>* v = it.current(); it++) ...
#pragma once

#include "geometry/concretevertexiterator.h"

template <class T>
class Shape;

template <class T>
class ConstVertexIterator {
 public:
  explicit ConstVertexIterator(const Shape<T>& shape);
  ConstVertexIterator(const ConstVertexIterator& other) : iterator(other.iterator->clone()) {}
  ConstVertexIterator& operator=(const ConstVertexIterator& other);
  ~ConstVertexIterator() { delete iterator; }

  const Vector<T>* current() const { return iterator->current(); }
  const Vector<unsigned int>& locator() const { return iterator->locator(); }
  int currentServerIndex() const { return iterator->currentServerIndex(); }
  void operator++(int) { (*iterator)++; }
  void operator++() { ++(*iterator); }
  void rewind() { iterator->rewind(); }

 private:
  ConcreteVertexIterator<T>* iterator;
};
