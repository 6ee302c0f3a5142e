#include "geometry/shapeset.h"

#include <algorithm>
#include <functional>

#include "geometry/shape.h"

template <class T>
bool ShapeSet<T>::onlyReference() const {
  return !referenceFlags.empty() &&
         std::all_of(referenceFlags.begin(), referenceFlags.end(), [](bool flag) { return flag; });
}

template <class T>
void ShapeSet<T>::addShape(Shape<T>* shape, bool reference) {
  shapes.push_back(shape);
  referenceFlags.push_back(reference);
}

template <class T>
void ShapeSet<T>::removeShape(Shape<T>* shape) {
  const auto found = std::find(shapes.begin(), shapes.end(), shape);
  if (found == shapes.end()) return;
  referenceFlags.erase(referenceFlags.begin() + (found - shapes.begin()));
  shapes.erase(found);
}

template <class T>
void ShapeSet<T>::clear() {
  // A shape listed twice is deleted once.
  std::vector<Shape<T>*> distinct(shapes);
  std::sort(distinct.begin(), distinct.end(), std::less<Shape<T>*>());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  for (Shape<T>* shape : distinct) delete shape;
  shapes.clear();
  referenceFlags.clear();
}

template <class T>
ShapeSet<T> ShapeSet<T>::referenceShapeSet() const {
  ShapeSet result;
  for (std::size_t i = 0; i < shapes.size(); ++i)
    if (referenceFlags[i]) result.addShape(shapes[i], true);
  return result;
}

#define VELLORA_SHAPE_SET(T) template class ShapeSet<T>;
VELLORA_FOR_EACH_COORDINATE_TYPE(VELLORA_SHAPE_SET)
#undef VELLORA_SHAPE_SET
