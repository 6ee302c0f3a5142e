/*
 * Walks shapes, sets and groups down to their vertices and hands each vertex to the point mapping
 * that a derived class supplies. The public apply forms for a shape and a set open a fresh
 * SlotSet, and map and mapSet then call each other through the extension sets, passing that one
 * SlotSet along. The Jacobian counts take the same path without a SlotSet, so a shared slot counts
 * each time it is named.
 */
#include "geometry/shapetransform.h"

#include "geometry/constvertexiterator.h"
#include "geometry/shape.h"
#include "geometry/shapesetgroup.h"
#include "geometry/slotset.h"
#include "geometry/vertexiterator.h"

template <class T>
void ShapeTransform<T>::apply(Shape<T>& shape) {
  SlotSet mapped;
  map(shape, mapped);
}

template <class T>
void ShapeTransform<T>::apply(ShapeSet<T>& set) {
  SlotSet mapped;
  mapSet(set, mapped);
}

template <class T>
void ShapeTransform<T>::apply(ShapeSetGroup<T>& group) {
  // Each entry starts a SlotSet of its own, so a slot named by two entries is mapped twice.
  for (int i = 0; i < group.getNumShapeSets(); ++i) apply(group[i]);
}

template <class T>
bool ShapeTransform<T>::isValidAt(const Vector<T>&) const {
  return true;
}

template <class T>
void ShapeTransform<T>::map(Shape<T>& shape, SlotSet& mapped) {
  for (VertexIterator<T> it(shape); Vector<T>* vertex = it.current(); it++)
    if (mapped.insert(vertex).second) apply(*vertex);
  if (shape.hasExtensions()) mapSet(*shape.getExtensions(), mapped);
}

template <class T>
void ShapeTransform<T>::mapSet(ShapeSet<T>& set, SlotSet& mapped) {
  const int n = set.getSize();
  this->notifyStarted("");
  for (int i = 0; i < n; ++i) {
    // A null entry is passed over but still reported as progress.
    if (set[i]) map(*set[i], mapped);
    this->notifyProgressed(i + 1, n);
  }
  this->notifyFinished("");
}

template <class T>
int ShapeTransform<T>::jacobianErrors(const Shape<T>& shape) {
  int errors = 0;
  for (ConstVertexIterator<T> it(shape); const Vector<T>* vertex = it.current(); it++)
    if (!isValidAt(*vertex)) ++errors;
  if (shape.hasExtensions()) errors += jacobianErrors(*shape.getExtensions());
  return errors;
}

template <class T>
int ShapeTransform<T>::jacobianErrors(const ShapeSet<T>& set) {
  const int n = set.getSize();
  int errors = 0;
  this->notifyStarted("");
  for (int i = 0; i < n; ++i) {
    if (set[i]) errors += jacobianErrors(*set[i]);
    this->notifyProgressed(i + 1, n);
  }
  this->notifyFinished("");
  return errors;
}

template class ShapeTransform<float>;
template class ShapeTransform<double>;
template class ShapeTransform<long double>;
