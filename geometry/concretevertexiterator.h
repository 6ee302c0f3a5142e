// The base of every shape's vertex iterator, itself a complete iterator over nothing. A concrete
// iterator stands on a vertex (`current` is the pool slot's own coordinate vector) or past the
// end (null); its locator is the address that the shape's operator[] takes. It refers to its
// shape without owning it: the shape must outlive it, and changing the shape's vertex list during
// a walk leaves the position unspecified (coordinates may be written freely).
#pragma once

#include "linalg/qavelvector.h"

template <class T>
class ConcreteVertexIterator {
 public:
  ConcreteVertexIterator() : currentVertex(nullptr) {}
  ConcreteVertexIterator(const ConcreteVertexIterator& other) = default;
  ConcreteVertexIterator& operator=(const ConcreteVertexIterator&) = delete;
  virtual ~ConcreteVertexIterator() = default;

  // A new iterator at the same position, owned by the caller.
  virtual ConcreteVertexIterator* clone() const;
  virtual Vector<T>* current() { return currentVertex; }
  virtual const Vector<T>* current() const { return currentVertex; }
  virtual const Vector<unsigned int>& locator() const { return location; }
  // The pool slot of the current vertex; -1 here.
  virtual int currentServerIndex() const { return -1; }
  virtual void operator++(int) {}
  virtual void operator++() {}
  virtual void rewind() {}

 protected:
  Vector<T>* currentVertex;
  // Filled by locator(); mutable so that the const locator can write it.
  mutable Vector<unsigned int> location;
};
