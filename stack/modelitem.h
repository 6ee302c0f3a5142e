// One item of one model on one slice: integer vertices (x, y) in slice pixels with one
// selection flag each, or, for a region model, pixel runs with one flag for the whole region;
// plus the item's own property overrides and its triangulation tag. The model decides the
// geometry; an item without a model refuses the operations that need it with ProgramError.
//
// An item is created unattached, given a model, a slice and vertices or runs, then attached:
// from then on its model's and its slice's lists own it jointly, and destroying either deletes
// it. Destroying an item removes it from both lists. The vertex set may share its pool with
// other shapes: coordinates changed in place (moveVertex, translate) are seen by all of them.
// Positions passed to the editing operations must be valid; points have two components.
#pragma once

#include "geometry/boundingbox.h"
#include "geometry/vertices.h"
#include "imaging/rleitemset.h"
#include "stack/curvestacktriangulationcontourtag.h"
#include "stack/modelitemproperties.h"
#include "stack/modelitemselection.h"
#include "stack/mprimitive.h"

class Model;
class StackSlice;

class ModelItem {
 public:
  // No model, no slice, no vertex (a pool of dimension 2), no runs, no own property.
  ModelItem();
  // The same model and slice, in neither list; the vertices on a private pool.
  ModelItem(const ModelItem& other);
  ModelItem& operator=(const ModelItem&) = delete;
  // Leaves both lists.
  ~ModelItem();

  // Membership. setModel and setSlice first leave the current model's, respectively slice's,
  // list, and join no list: attach does that.
  void setModel(Model* model);
  void setSlice(StackSlice* slice);
  Model* getModel() { return model; }
  const Model* getModel() const { return model; }
  StackSlice* getSlice() { return slice; }
  const StackSlice* getSlice() const { return slice; }
  // Each adds the item to its model's, respectively slice's, list once; nothing without one.
  void attachToModel();
  void attachToSlice();
  void attach();
  void detachFromModel();
  void detachFromSlice();
  void detach();

  // Geometry, from the model.
  MPrimitive getGeometry() const;
  // Polygon, polyline and region items are connected; only polygons are closed.
  bool isConnected() const;
  bool isClosed() const;
  // Pixels of a region, vertices otherwise.
  int getSize() const;
  const Vertices<int>& getVertices() const { return vertices; }
  // A polygon of negative signed area; false for every other geometry.
  bool isClockwise() const;
  // Reverses a polygon's vertices, with their selection flags, when its orientation differs.
  void setClockwise(bool clockwise);
  // The vertices' box grown by the drawing size.
  BoundingBox<int> boundingBox() const;
  // The first corner lowered by s, the second raised by s + 1, where s is the larger of the
  // point size and the line width (each the item's own or else the model's), truncated.
  BoundingBox<int> rectifyBox(const BoundingBox<int>& box) const;
  // Whether this polygon and the other item lie on one slice and a vertex of the other item
  // lies inside this polygon.
  bool partiallyContains(const ModelItem& other) const;
  // A new shape owned by the caller: a closed or open Curve<T> (polygon, polyline) or a
  // Vertices<T> (polypoint) on its own pool of dimension 2; none for a region.
  // T is int, float, double or long double.
  template <class T>
  Shape<T>* toShape() const;

  // Vertex editing; each keeps one selection flag per vertex. setVertices shares the pool of
  // the given set; the others add new pool slots.
  void setVertices(const Vertices<int>& set);
  void appendVertex(const Vector<int>& point);
  // Nothing for an empty set; setVertices for an item without vertices.
  void appendVertices(const Vertices<int>& set);
  void insertVertex(int position, const Vector<int>& point);
  void removeVertex(int position);
  // Positions first to last, both included.
  void removeVertices(int first, int last);
  void moveVertex(int position, const Vector<int>& point);
  void translate(int dx, int dy);
  // Copies of the selected (unselected) vertices on a pool of their own.
  Vertices<int> selectedVertices() const;
  Vertices<int> unselectedVertices() const;
  // Keeps the selected vertices, all selected; removeSelectedVertices keeps the others.
  void removeUnselectedVertices();
  void removeSelectedVertices();
  // Obsolete: removeSelectedVertices after a warning on standard output.
  void removeSelection();

  // Region editing.
  const RLEItemSet& getRLEItemSet() const { return runs; }
  // The runs become a copy; the one selection flag is set when any flag was.
  void setRLEItemSet(const RLEItemSet& set);
  // Adds runs (merging); the selection becomes one clear flag unless exactly one flag is set.
  void addRLEItemSet(const RLEItemSet& set);
  // Removes pixels; the selection stays.
  void removeRLEItemSet(const RLEItemSet& set);

  // Searches around a point (x, y) within a radius r; -1 when nothing qualifies.
  // The nearest vertex (or region pixel) within r, the first on equal distances.
  int findNearestVertex(const Vector<int>& point, int r) const;
  // The vertex ending the first drawn segment (or the first point) near the point.
  int findNearVertex(const Vector<int>& point, int r) const;
  // Where a vertex clicked at the point is inserted: after the first segment it lies near (a
  // point set appends).
  int findInsertion(const Vector<int>& point, int r) const;
  // Whether p lies within r of the segment from a to b; the end points count when asked.
  static bool pointNearSegment(const Vector<int>& a, const Vector<int>& b, const Vector<int>& p,
                               int r, bool endPoints);

  ModelItemSelection& getSelection() { return selection; }
  const ModelItemSelection& getSelection() const { return selection; }
  // The own overrides become exactly what other defines.
  void setProperties(const ModelItemProperties& other) { properties = other; }
  ModelItemProperties& getProperties() { return properties; }
  const ModelItemProperties& getProperties() const { return properties; }
  void setTriangulationTag(CurveStackTriangulationContourTag tag) { triangulationTag = tag; }
  CurveStackTriangulationContourTag getTriangulationTag() const { return triangulationTag; }

 private:
  // ProgramError "This item has no model" at where without one.
  const Model& requireModel(const char* where) const;
  // The vertices whose flag equals selected, on a pool of their own.
  Vertices<int> verticesSelected(bool selected) const;

  Model* model = nullptr;
  StackSlice* slice = nullptr;
  Vertices<int> vertices;
  RLEItemSet runs;
  ModelItemSelection selection;
  ModelItemProperties properties;
  CurveStackTriangulationContourTag triangulationTag = NoContourTag;
};
