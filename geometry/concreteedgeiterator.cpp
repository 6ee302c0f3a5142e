/*
 * Instantiates the iterator over no edge for the coordinate types that the macro lists.
 */
#include "geometry/concreteedgeiterator.h"

#include "geometry/vertexserver.h"

#define VELLORA_CONCRETE_EDGE_ITERATOR(T) template class ConcreteEdgeIterator<T>;
VELLORA_FOR_EACH_COORDINATE_TYPE(VELLORA_CONCRETE_EDGE_ITERATOR)
#undef VELLORA_CONCRETE_EDGE_ITERATOR
