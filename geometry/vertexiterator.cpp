/*
 * Gets the walk from the shape's own virtual vertexIterator and instantiates the handle for each
 * listed coordinate type.
 */
#include "geometry/vertexiterator.h"

#include "geometry/shape.h"

template <class T>
VertexIterator<T>::VertexIterator(Shape<T>& shape) : iterator(shape.vertexIterator()) {}

#define VELLORA_VERTEX_ITERATOR(T) template class VertexIterator<T>;
VELLORA_FOR_EACH_COORDINATE_TYPE(VELLORA_VERTEX_ITERATOR)
#undef VELLORA_VERTEX_ITERATOR
