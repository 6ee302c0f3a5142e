/*
 * Edits and searches the contour or pixel region of one model item. The model's geometry decides
 * which data counts: a region uses the runs, the other geometries use the vertices. Edits that
 * change the number of vertices change the selection flags in the same call, because both are
 * addressed by the same positions. Attaching and detaching go through the lists of the model and
 * the slice. The vertex searches compare squared distances, which avoids square roots.
 */
#include "stack/modelitem.h"

#include <algorithm>

#include "core/programerror.h"
#include "core/throwerror.h"
#include "core/trace.h"
#include "geometry/curve.h"
#include "stack/model.h"
#include "stack/stackslice.h"

namespace {

// Widens before subtracting and squaring: a difference of 50,000 squares to 2,500,000,000, which
// no longer fits a 32-bit int.
long long squaredDistance(const Vector<int>& a, const Vector<int>& b) {
  const long long dx = (long long)a[0] - b[0];
  const long long dy = (long long)a[1] - b[1];
  return dx * dx + dy * dy;
}

long long squared(int r) { return (long long)r * r; }

// The closed curve over the vertices, sharing their pool.
Curve<int> closedCurve(const Vertices<int>& vertices) { return Curve<int>(vertices, false); }

Vector<int> point(int x, int y) {
  Vector<int> p(2);
  p[0] = x;
  p[1] = y;
  return p;
}

}  // namespace

ModelItem::ModelItem() : vertices(2, 0, 20, 20) {}

ModelItem::ModelItem(const ModelItem& other)
    : model(other.model),
      slice(other.slice),
      vertices(other.vertices),
      runs(other.runs),
      selection(other.selection),
      properties(other.properties),
      triangulationTag(other.triangulationTag) {
  // Copying alone would leave both items on one pool, and moving a vertex of one would move it in
  // the other.
  vertices.detach();
}

ModelItem::~ModelItem() { detach(); }

// Leaves the old list while the pointer still names its model; once overwritten, that list could
// not be reached. Setting the same model again also takes the item off its list, so attachToModel
// must follow.
void ModelItem::setModel(Model* newModel) {
  detachFromModel();
  model = newModel;
}

void ModelItem::setSlice(StackSlice* newSlice) {
  detachFromSlice();
  slice = newSlice;
}

void ModelItem::attachToModel() {
  if (model) model->addItem(this);
}

void ModelItem::attachToSlice() {
  if (slice) slice->addItem(this);
}

void ModelItem::attach() {
  attachToModel();
  attachToSlice();
}

void ModelItem::detachFromModel() {
  if (model) model->removeItem(this);
}

void ModelItem::detachFromSlice() {
  if (slice) slice->removeItem(this);
}

void ModelItem::detach() {
  detachFromModel();
  detachFromSlice();
}

// The dereference relies on throwError never returning.
const Model& ModelItem::requireModel(const char* where) const {
  if (!model) throwError<ProgramError>(where, "This item has no model");
  return *model;
}

MPrimitive ModelItem::getGeometry() const {
  return requireModel("MPrimitive ModelItem::getGeometry() const").getProperties().getGeometry();
}

bool ModelItem::isConnected() const { return getGeometry() != PrimitivePolypoint; }

bool ModelItem::isClosed() const { return getGeometry() == PrimitivePolygon; }

int ModelItem::getSize() const {
  return getGeometry() == PrimitiveRegion ? runs.numVertices() : vertices.getNumVertices();
}

// Only the sign matters, so twice the area will do. A polygon of zero area counts as not
// clockwise.
bool ModelItem::isClockwise() const {
  return getGeometry() == PrimitivePolygon && closedCurve(vertices).twiceArea(0, 1) < 0;
}

void ModelItem::setClockwise(bool clockwise) {
  if (getGeometry() != PrimitivePolygon || isClockwise() == clockwise) return;
  vertices.reverse();
  // Keeps each flag with its vertex: with A, B, C and A selected, the order becomes C, B, A and
  // the flag moves from position 0 to 2.
  selection.reverse();
}

BoundingBox<int> ModelItem::boundingBox() const { return rectifyBox(vertices.boundingBox()); }

BoundingBox<int> ModelItem::rectifyBox(const BoundingBox<int>& box) const {
  const ModelItemProperties& defaults =
      requireModel("BoundingBox<int> ModelItem::rectifyBox(const BoundingBox<int>&) const")
          .getItemProperties();
  const float pointSize = (properties.definesPointSize() ? properties : defaults).getPointSize();
  const float lineWidth = (properties.definesLineWidth() ? properties : defaults).getLineWidth();
  // With point size 3 and line width 1.9, s is max(3, 1) = 3, and a box from (10, 10) to (20, 20)
  // becomes (7, 7) to (24, 24).
  const int s = std::max(int(pointSize), int(lineWidth));
  Vector<int> first = box.getVertex1();
  Vector<int> second = box.getVertex2();
  first -= s;
  second += s + 1;
  return BoundingBox<int>(first, second);
}

// Tests vertices, not edges: an item whose edges cross this polygon without a vertex inside is not
// found, nor is a region item without vertices. Two items that both have no slice pass the slice
// test.
bool ModelItem::partiallyContains(const ModelItem& other) const {
  if (!isClosed() || slice != other.slice) return false;
  const Curve<int> curve = closedCurve(vertices);
  for (int i = 0; i < other.vertices.getNumVertices(); ++i)
    if (curve.contains(other.vertices[i], 0, 1)) return true;
  return false;
}

template <class T>
Shape<T>* ModelItem::toShape() const {
  const MPrimitive geometry = getGeometry();
  if (geometry == PrimitiveRegion) return nullptr;
  const int n = vertices.getNumVertices();
  // The last argument of Curve marks it as open, so it is true for a polyline and false for a
  // polygon.
  Vertices<T>* shape = geometry == PrimitivePolypoint
                           ? new Vertices<T>(2, n, 0, 0)
                           : new Curve<T>(2, n, 0, 0, geometry == PrimitivePolyline);
  for (int i = 0; i < n; ++i) {
    (*shape)[i][0] = T(vertices[i][0]);
    (*shape)[i][1] = T(vertices[i][1]);
  }
  return shape;
}

// The template's body is visible in this file alone, so other files can link only to the types
// instantiated here.
template Shape<int>* ModelItem::toShape<int>() const;
template Shape<float>* ModelItem::toShape<float>() const;
template Shape<double>* ModelItem::toShape<double>() const;
template Shape<long double>* ModelItem::toShape<long double>() const;

void ModelItem::setVertices(const Vertices<int>& set) {
  vertices = set;
  selection.reset(vertices.getNumVertices());
}

// Resets the whole selection, whereas insertVertex keeps the flags of the other vertices.
void ModelItem::appendVertex(const Vector<int>& p) {
  const int size = vertices.getNumVertices();
  vertices.append(p);
  selection.reset(size + 1);
}

void ModelItem::appendVertices(const Vertices<int>& set) {
  if (set.getNumVertices() == 0) return;
  // An item without vertices takes over the set through setVertices and so shares its pool;
  // otherwise the points are added to the item's own set.
  if (vertices.getNumVertices() == 0) {
    setVertices(set);
    return;
  }
  vertices.append(set);
  selection.reset(vertices.getNumVertices());
}

void ModelItem::insertVertex(int position, const Vector<int>& p) {
  vertices.insert(position, p);
  // Inserted at the same position as the vertex, so later flags shift along with their vertices;
  // the new one is unselected.
  selection.insert(position, false);
}

void ModelItem::removeVertex(int position) {
  vertices.remove(position);
  selection.remove(position);
}

void ModelItem::removeVertices(int first, int last) {
  vertices.remove(first, last);
  selection.remove(first, last);
}

void ModelItem::moveVertex(int position, const Vector<int>& p) {
  Vector<int>& v = vertices[position];
  v[0] = p[0];
  v[1] = p[1];
}

void ModelItem::translate(int dx, int dy) { vertices.translate(point(dx, dy)); }

Vertices<int> ModelItem::verticesSelected(bool selected) const {
  Vertices<int> result(vertices.getSpace(), 0, 0, 0);
  for (int i = 0; i < vertices.getNumVertices(); ++i)
    if (selection.isSelected(i) == selected) result.append(vertices[i]);
  return result;
}

Vertices<int> ModelItem::selectedVertices() const { return verticesSelected(true); }

Vertices<int> ModelItem::unselectedVertices() const { return verticesSelected(false); }

void ModelItem::removeUnselectedVertices() {
  if (selection.isComplete()) return;
  setVertices(selectedVertices());
  // Needed because setVertices has just reset the flags. With vertices 1 and 3 of five selected,
  // two vertices remain, both selected; with none selected, the item ends up empty.
  selection.set(true);
}

void ModelItem::removeSelectedVertices() {
  if (selection.isEmpty()) return;
  setVertices(unselectedVertices());
}

void ModelItem::removeSelection() {
  OBSOLETE("void ModelItem::removeSelection()", "void ModelItem::removeSelectedVertices()");
  removeSelectedVertices();
}

void ModelItem::setRLEItemSet(const RLEItemSet& set) {
  // Read before the reset below, which loses the old flags.
  const bool wasSelected = !selection.isEmpty();
  runs = set;
  selection.reset(1);
  selection.set(wasSelected);
}

void ModelItem::addRLEItemSet(const RLEItemSet& set) {
  runs.add(set);
  // A single flag is taken as the region's own and keeps its state.
  if (selection.getSize() != 1) selection.reset(1);
}

void ModelItem::removeRLEItemSet(const RLEItemSet& set) { runs.remove(set); }

int ModelItem::findNearestVertex(const Vector<int>& p, int r) const {
  if (getGeometry() == PrimitiveRegion) {
    // An empty region has no nearest pixel to ask for.
    if (runs.numVertices() == 0) return -1;
    const int nearest = runs.findNearestVertex(p);
    return runs.vertex(nearest).sdistance(p) <= squared(r) ? nearest : -1;
  }
  int best = -1;
  long long bestDistance = 0;
  for (int i = 0; i < vertices.getNumVertices(); ++i) {
    const long long d = squaredDistance(vertices[i], p);
    // The strict comparison keeps the first of equal distances: with r = 3 and squared distances
    // 9, 4 and 4, the result is vertex 1.
    if (d <= squared(r) && (best < 0 || d < bestDistance)) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

int ModelItem::findNearVertex(const Vector<int>& p, int r) const {
  const MPrimitive geometry = getGeometry();
  const int n = vertices.getNumVertices();
  switch (geometry) {
    case PrimitiveRegion:
      return runs.findNearVertex(p, r);
    case PrimitivePolypoint:
      for (int j = 0; j < n; ++j)
        if (squaredDistance(vertices[j], p) <= squared(r)) return j;
      return -1;
    default:
      // A polyline of one vertex has no segment and gives -1, while a polygon of one vertex tests
      // it as a segment to itself and can return 0.
      if (n == 0) return -1;
      // A polygon's first segment closes it: it runs from the last vertex to vertex 0.
      for (int j = geometry == PrimitivePolygon ? 0 : 1; j < n; ++j)
        if (pointNearSegment(vertices[j > 0 ? j - 1 : n - 1], vertices[j], p, r, true)) return j;
      return -1;
  }
}

// A region has no vertex, hence no segment: -1.
int ModelItem::findInsertion(const Vector<int>& p, int r) const {
  const int n = vertices.getNumVertices();
  // Covers point sets, which have no segments: the new point goes to the end, whatever the
  // distance.
  if (!isConnected()) return n;
  for (int i = 0; i + 1 < n; ++i)
    if (pointNearSegment(vertices[i], vertices[i + 1], p, r, false)) return i + 1;
  if (!isClosed() || n < 2) return -1;
  // Position n lies between the last vertex and vertex 0. In a triangle, a point near the side
  // from vertex 2 to vertex 0 gives 3.
  return pointNearSegment(vertices[n - 1], vertices[0], p, r, false) ? n : -1;
}

bool ModelItem::pointNearSegment(const Vector<int>& a, const Vector<int>& b, const Vector<int>& p,
                                 int r, bool endPoints) {
  const long long dx = (long long)b[0] - a[0], dy = (long long)b[1] - a[1];
  const long long px = (long long)p[0] - a[0], py = (long long)p[1] - a[1];
  const long long dot = dx * px + dy * py;
  const long long len2 = dx * dx + dy * dy;
  // The point's foot on the line lies strictly between a and b. This also rules out a segment of
  // zero length, so the division by len2 is never by zero.
  if (0 < dot && dot < len2) {
    const float cross = float(dx * py - dy * px);
    // Compares r squared with the squared distance to the line, cross * cross / len2. For a = (0,
    // 0), b = (8, 0), p = (4, 3) and r = 3, cross is 24 and len2 is 64, giving 9 <= 9, so the
    // point is near. Dividing first keeps the intermediate value small.
    if (float(squared(r)) >= cross * (cross / float(len2))) return true;
  }
  // Reached when the foot lies outside the segment or the line is too far away; then the point can
  // still be near an end.
  return endPoints && (px * px + py * py <= squared(r) || squaredDistance(p, b) <= squared(r));
}
