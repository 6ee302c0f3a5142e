/*
 * Supplies the base clone and instantiates the class for the listed coordinate types.
 */
#include "geometry/concretevertexiterator.h"

#include "geometry/vertexserver.h"

template <class T>
ConcreteVertexIterator<T>* ConcreteVertexIterator<T>::clone() const {
  // Copies the base part only, so derived iterators must override it.
  return new ConcreteVertexIterator(*this);
}

#define VELLORA_CONCRETE_VERTEX_ITERATOR(T) template class ConcreteVertexIterator<T>;
VELLORA_FOR_EACH_COORDINATE_TYPE(VELLORA_CONCRETE_VERTEX_ITERATOR)
#undef VELLORA_CONCRETE_VERTEX_ITERATOR
