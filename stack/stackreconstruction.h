// Places the slices' content in the three-dimensional space of a stack: one planar affine map
// per slice from pixel (x, y) to stack (X, Y), built from the pixel sizes and the registrations
// chained from slice to slice (each relative to the slice before it), and one z value per slice
// from its position. Items become three-dimensional curves or vertex sets, models stacks of
// them, one level per item in slice order. The maps describe the stack as it was at the last
// computeMaps; the stack must outlive the reconstruction. T is float, double or long double;
// every operation but the constructors and setStack needs a stack.
#pragma once

#include "geometry/vertexstack.h"
#include "geometry/vertices.h"
#include "linalg/qavelmatrix.h"
#include "stack/curvestacktriangulationcontourtag.h"

class Model;
class ModelItem;
class Stack;

template <class T>
class StackReconstruction {
 public:
  StackReconstruction() = default;
  explicit StackReconstruction(const Stack& stack) { setStack(stack); }

  // Refers to the stack (no copy) and computes the maps.
  void setStack(const Stack& stack);
  // Row i of the slice maps holds a, b, c, d, e, f: (x, y) goes to (a x + b y + c,
  // d x + e y + f). The image is centred, scaled to physical units with y turned upward,
  // rotated counter-clockwise by the accumulated angle (registration angles enter negated) and
  // shifted by the accumulated translation; z is the absolute position, negated on an inverted
  // axis.
  void computeMaps();
  const Matrix<T>& getSliceMaps() const { return sliceMaps; }
  const Vector<T>& getZMap() const { return zMap; }

  // The shape gets a new pool of the item's points in stack space (region pixels in run order,
  // the first coordinate as x). An item whose slice is not in the stack leaves the shape
  // unchanged, with a line on standard error.
  void map(Vertices<T>& shape, const ModelItem& item) const;
  // A new shape owned by the caller: a closed or open Curve<T> for polygons and polylines, a
  // Vertices<T> for point sets and regions; none for another geometry.
  Vertices<T>* apply(const ModelItem& item) const;
  // A new CurveStack<T> or VertexStack<T> on its own pool, one level per item of the model in
  // the order of the slices and of each slice's items; none for another geometry.
  VertexStack<T>* apply(const Model& model) const;
  // The items' triangulation tags in the order of the levels of apply(model); as many as the
  // model has items (None for items on no slice of the stack).
  Vector<CurveStackTriangulationContourTag> contourTags(const Model& model) const;

 private:
  // Calls visit(item) for the model's items in level order.
  template <class Visit>
  void forEachLevel(const Model& model, Visit visit) const;

  const Stack* stack = nullptr;
  Matrix<T> sliceMaps;
  Vector<T> zMap;
};
