/*
 * Obtains the owned iterator from the shape and replaces it on assignment, so that no two handles
 * share one.
 */
#include "geometry/constvertexiterator.h"

#include "geometry/shape.h"

template <class T>
ConstVertexIterator<T>::ConstVertexIterator(const Shape<T>& shape)
    : iterator(shape.vertexIterator()) {}

template <class T>
ConstVertexIterator<T>& ConstVertexIterator<T>::operator=(const ConstVertexIterator& other) {
  if (&other == this) return *this;
  // Cloned before the delete, so a clone that throws leaves this handle unchanged.
  ConcreteVertexIterator<T>* copy = other.iterator->clone();
  delete iterator;
  iterator = copy;
  return *this;
}

#define VELLORA_CONST_VERTEX_ITERATOR(T) template class ConstVertexIterator<T>;
VELLORA_FOR_EACH_COORDINATE_TYPE(VELLORA_CONST_VERTEX_ITERATOR)
#undef VELLORA_CONST_VERTEX_ITERATOR
