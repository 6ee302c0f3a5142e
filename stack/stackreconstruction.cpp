/*
 * Turns pixel coordinates on registered slices into points of one common three-dimensional space.
 * computeMaps walks the slices once and stores an affine row and a z value for each; map applies
 * one row to an item's points, and both apply overloads pick the shape class by geometry and fill
 * it through map. forEachLevel fixes the order that a model's levels and its contour tags share.
 * Rows are looked up by a slice's present index, so computeMaps has to run again after slices are
 * added, removed, reordered or registered anew.
 */
#include "stack/stackreconstruction.h"

#include <cmath>
#include <iostream>

#include "geometry/curve.h"
#include "geometry/curvestack.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stack.h"
#include "stack/stackslice.h"

template <class T>
void StackReconstruction<T>::setStack(const Stack& owner) {
  stack = &owner;
  computeMaps();
}

template <class T>
void StackReconstruction<T>::computeMaps() {
  const int n = stack->getNumSlices();
  if (sliceMaps.getSize1() != n || sliceMaps.getSize2() != 6) sliceMaps.setSize(n, 6, true);
  zMap.setSize(n);
  T theta = 0, C = 1, S = 0, tx = 0, ty = 0;
  for (int i = 0; i < n; ++i) {
    const StackSlice& slice = *stack->getSlice(i);
    const PixelCalibration& calibration = slice.getPixelCalibration();
    const T pw = T(calibration.getPixelWidth()), ph = T(calibration.getPixelHeight());
    const ImageSource& source = slice.getImageSource();
    const T w2 = T(0.5 * double(source.getSize2())), h2 = T(0.5 * double(source.getSize1()));
    const Registration& registration = slice.getRegistration();
    const T sx = pw * T(registration.getHorShift()), sy = ph * T(registration.getVerShift());
    // The shift is turned by the rotation accumulated up to the slice before, so C and S must
    // still hold the old angle here. After a slice rotated by 90 degrees C is 0 and S is -1: a
    // horizontal shift of 10 pixels of width 0.5 then moves ty by -5.
    tx = tx + sx * C + sy * S;
    ty = ty + sx * S - sy * C;
    theta = theta - T(double(registration.getRotationAngle()) * 3.141592653589793 / 180.0);
    C = std::cos(theta);
    S = std::sin(theta);
    const T z = T(slice.getAbsolutePosition());
    zMap[i] = stack->hasInvertedZAxis() ? -z : z;
    Vector<T>& row = sliceMaps[i];
    row[0] = pw * C;
    row[1] = ph * S;
    // The constants put the image centre at (tx, ty). A first slice without registration, 100
    // columns by 80 rows with unit pixels, gets the row 1, 0, -50, 0, -1, 40, so pixel (0, 0) goes
    // to (-50, 40) and pixel (50, 40) to the origin.
    row[2] = -pw * w2 * C - ph * h2 * S + tx;
    row[3] = pw * S;
    row[4] = -ph * C;
    row[5] = -pw * w2 * S + ph * h2 * C + ty;
  }
}

template <class T>
void StackReconstruction<T>::map(Vertices<T>& shape, const ModelItem& item) const {
  const StackSlice* slice = item.getSlice();
  const int i = slice ? stack->findSlice(*slice) : -1;
  if (i < 0) {
    std::cerr << "invalid stack/item pair in StackReconstruction (ignored)" << std::endl;
    return;
  }
  // A region's pixels are listed once, in the set's order.
  Vertices<int> pixels;
  if (item.getGeometry() == PrimitiveRegion) pixels = item.getRLEItemSet().vertices();
  const Vertices<int>& vertices =
      item.getGeometry() == PrimitiveRegion ? pixels : item.getVertices();
  // As many as the list holds.
  const int n = vertices.getNumVertices();
  shape.setServer(*new VertexServer<T>(3, n, 0, 0));
  shape.setSize(n, true);
  const Vector<T>& m = sliceMaps[i];
  const T z = zMap[i];
  for (int k = 0; k < n; ++k) {
    const T x = T(vertices[k][0]), y = T(vertices[k][1]);
    Vector<T>& v = shape[k];
    v[0] = m[0] * x + m[1] * y + m[2];
    v[1] = m[3] * x + m[4] * y + m[5];
    v[2] = z;
  }
}

template <class T>
Vertices<T>* StackReconstruction<T>::apply(const ModelItem& item) const {
  Vertices<T>* shape = nullptr;
  switch (item.getGeometry()) {
    case PrimitivePolygon:
    case PrimitivePolyline:
      shape = new Curve<T>(3, 0, 0, 0, item.getGeometry() == PrimitivePolyline);
      break;
    case PrimitivePolypoint:
    case PrimitiveRegion:
      shape = new Vertices<T>(3, 0, 0, 0);
      break;
    default:
      return nullptr;
  }
  // When map refuses the item, the new shape is still returned, without points.
  map(*shape, item);
  return shape;
}

// The order comes from the stack's slices and not from the model's own item list; items are
// matched to the model by address.
template <class T>
template <class Visit>
void StackReconstruction<T>::forEachLevel(const Model& model, Visit visit) const {
  for (int s = 0; s < stack->getNumSlices(); ++s) {
    const StackSlice& slice = *stack->getSlice(s);
    for (int i = 0; i < slice.getNumItems(); ++i)
      if (slice.getItem(i)->getModel() == &model) visit(*slice.getItem(i));
  }
}

template <class T>
VertexStack<T>* StackReconstruction<T>::apply(const Model& model) const {
  const ModelProperties& properties = model.getProperties();
  if (!properties.definesGeometry()) return nullptr;
  const MPrimitive geometry = properties.getGeometry();
  std::unique_ptr<Vertices<T>> level;
  std::unique_ptr<VertexStack<T>> result;
  switch (geometry) {
    case PrimitivePolygon:
    case PrimitivePolyline: {
      const bool open = geometry == PrimitivePolyline;
      level = std::make_unique<Curve<T>>(3, 0, 0, 0, open);
      result = std::make_unique<CurveStack<T>>(3, 0, 0, 0, 0, open);
      break;
    }
    case PrimitivePolypoint:
    case PrimitiveRegion:
      level = std::make_unique<Vertices<T>>(3, 0, 0, 0);
      result = std::make_unique<VertexStack<T>>(3, 0, 0, 0, 0);
      break;
    default:
      return nullptr;
  }
  forEachLevel(model, [&](const ModelItem& item) {
    map(*level, item);
    result->append(*level);
  });
  result->detach();
  return result.release();
}

template <class T>
Vector<CurveStackTriangulationContourTag> StackReconstruction<T>::contourTags(
    const Model& model) const {
  const int n = model.getNumItems();
  Vector<CurveStackTriangulationContourTag> tags(n);
  for (int i = 0; i < n; ++i) tags[i] = NoContourTag;
  int k = 0;
  forEachLevel(model, [&](const ModelItem& item) {
    // Tags fill from the front, so items on no slice show up as a gap at the end: with 5 items of
    // which 4 lie on slices, tags[4] stays NoContourTag.
    if (k < n) tags[k++] = item.getTriangulationTag();
  });
  return tags;
}

template class StackReconstruction<float>;
template class StackReconstruction<double>;
template class StackReconstruction<long double>;
