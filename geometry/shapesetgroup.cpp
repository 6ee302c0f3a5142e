/*
 * Keeps a list of borrowed shape sets and averages them index by index, leaving the arithmetic to
 * ShapeSet::average. The first set decides how many shapes the result has.
 */
#include "geometry/shapesetgroup.h"

#include <algorithm>
#include <memory>

#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "geometry/shape.h"

template <class T>
void ShapeSetGroup<T>::addShapeSet(ShapeSet<T>& set) {
  shapeSets.push_back(&set);
}

template <class T>
void ShapeSetGroup<T>::removeShapeSet(ShapeSet<T>& set) {
  // Drops every listing of the set, whereas ShapeSet::removeShape takes out only the first.
  shapeSets.erase(std::remove(shapeSets.begin(), shapeSets.end(), &set), shapeSets.end());
}

template <class T>
ShapeSet<T> ShapeSetGroup<T>::average() const {
  const char* where = "ShapeSet<T> ShapeSetGroup<T>::average() const";
  ShapeSet<T> result;
  if (shapeSets.empty()) return result;
  const int s = shapeSets.front()->getSize();
  for (const ShapeSet<T>* set : shapeSets) {
    if (set->getSize() < s)
      throwError<SizeError>(where, "A set of the group holds fewer shapes than the first set");
    for (int i = 0; i < s; ++i)
      if (!(*set)[i]) throwError<SizeError>(where, "A set of the group holds a null shape");
  }
  try {
    for (int i = 0; i < s; ++i) {
      // This temporary set only borrows the shapes, so its end leaves them alone.
      ShapeSet<T> gathered;
      for (const ShapeSet<T>* set : shapeSets) gathered.addShape((*set)[i], set->isReference(i));
      std::unique_ptr<Shape<T>> mean(gathered.average());
      // The mean is flagged as reference only if every set flags its shape at i.
      result.addShape(mean.get(), gathered.onlyReference());
      mean.release();
    }
  } catch (...) {
    result.clear();
    throw;
  }
  return result;
}

template class ShapeSetGroup<float>;
template class ShapeSetGroup<double>;
template class ShapeSetGroup<long double>;
