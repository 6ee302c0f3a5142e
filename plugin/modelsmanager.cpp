/*
 * Reads the landmark items of one slice into cached point sets, measures and checks them against
 * the contour, and writes changes back to the stack. getModels fills the cache, from which the
 * index methods map points to their nearest contour vertices; such indices hold until the
 * contour's origin moves, as it does in rebaseContour. Changes reach the items as integer points,
 * through vertex change actions or by taking an item out of its lists and putting it back.
 * createModel and deleteModels keep the model handles in step with the stack. setStack has to come
 * first.
 */
#include "plugin/modelsmanager.h"

#include <QMessageBox>
#include <QProgressBar>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "core/throwerror.h"
#include "core/valueerror.h"
#include "geometry/curveresampling.h"
#include "stack/framework/zrneventserver.h"
#include "stack/framework/zrnitemverticeschangeaction.h"
#include "stack/framework/zrnmodelevent.h"
#include "stack/framework/zrnmodelitemevent.h"
#include "stack/framework/zrnstack.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

namespace {

// The integer point of a float vertex, each coordinate truncated toward zero.
Vector<int> truncated(const Vector<float>& v) {
  Vector<int> point(2);
  point[0] = int(v[0]);
  point[1] = int(v[1]);
  return point;
}

Vertices<int> truncated(const Vertices<float>& set) {
  Vertices<int> result(2, 0, 0, 0);
  for (int i = 0; i < set.getNumVertices(); ++i) result.append(truncated(set[i]));
  return result;
}

// Factor 1 keeps pixels; getModelsForResampling passes the slice's pixel width, which then scales
// both axes.
Vertices<float> toFloat(const Vertices<int>& set, float factor) {
  Vertices<float> result(2, set.getNumVertices(), 0, 0);
  for (int i = 0; i < set.getNumVertices(); ++i) {
    result[i][0] = float(set[i][0]) * factor;
    result[i][1] = float(set[i][1]) * factor;
  }
  return result;
}

// Allows comparing distances without roots. The sum fits an int for differences up to 32767 on
// both axes: 2 * 32767 * 32767 is 2147352578, just under the limit.
int squaredDistance(const Vector<int>& a, const Vector<int>& b) {
  const int dx = a[0] - b[0], dy = a[1] - b[1];
  return dx * dx + dy * dy;
}

// The position of the integer point nearest to p, the lowest on ties; -1 for an empty set.
int nearestPosition(const std::vector<Vector<int>>& points, const Vector<int>& p) {
  int best = -1, bestDistance = 0;
  for (int k = 0; k < int(points.size()); ++k) {
    const int d = squaredDistance(points[k], p);
    if (best < 0 || d < bestDistance) best = k, bestDistance = d;
  }
  return best;
}

// Vertices first to last of the curve as a curve of the same closure, empty when last < first.
Curve<float> stretch(const Curve<float>& curve, int first, int last) {
  Curve<float> part(curve);
  // findPoints asks for p1 + 1 to n - 1, which is empty when the second junction is the last
  // vertex.
  if (last < first)
    part.setSize(0, false);
  else
    part.removeOutside(first, last);
  return part;
}

// The closed curve through the points, paced to one vertex per pixel of its length: repeats
// dropped, then a vertex repeated wherever the length so far reaches the vertices so far, and
// the last one until the vertices outnumber the whole length. Read back, it holds about one
// vertex per pixel of perimeter as it is, without resampling.
Vertices<int> paced(const Vertices<int>& set) {
  Vertices<int> result(2, 0, 0, 0);
  const int n = set.getNumVertices();
  if (n == 0) return result;
  double length = 0;
  int last = 0;
  auto step = [&](int from, int to) {
    const int dx = set[to][0] - set[from][0], dy = set[to][1] - set[from][1];
    return std::sqrt(double(dx * dx + dy * dy));
  };
  result.append(set[0]);
  for (int k = 1; k < n; ++k) {
    // Repeats would add no length; a last point equal to the first is dropped too, since the
    // closing edge is added after the loop.
    if (set[k] == set[last] || (k == n - 1 && set[k] == set[0])) continue;
    length += step(last, k);
    last = k;
    result.append(set[k]);
    while (length >= double(result.getNumVertices())) result.append(set[k]);
  }
  // The closing edge counts as well. The triangle (0,0), (3,0), (3,4) gives the first point once,
  // the second 3 times at length 3 and the third 4 times at length 7; the closing edge raises the
  // length to 12 and the third point is repeated until there are 13 vertices. getCurveModelItem
  // then finds the perimeter no larger than the vertex count.
  length += step(last, 0);
  while (double(result.getNumVertices()) < length + 0.5) result.append(set[last]);
  return result;
}

// Whether every coordinate is a whole number: a contour read as the item's own vertices.
bool onPixelGrid(const Curve<float>& curve) {
  for (int k = 0; k < curve.getNumVertices(); ++k)
    if (curve[k][0] != std::trunc(curve[k][0]) || curve[k][1] != std::trunc(curve[k][1]))
      return false;
  return true;
}

bool hasPoints(const std::unique_ptr<Vertices<float>>& points) {
  return points && points->getNumVertices() > 0;
}

// Takes the item out of its model's and slice's lists for a change and puts it back last.
template <class Change>
void changeListed(ModelItem& item, Change&& change) {
  item.detach();
  change();
  item.attach();
}

void announceCreation(ModelItem& item) {
  ZRNModelItemCreateEvent event(item);
  ZRNEventServer::notifyEvent(event);
}

void emptyItem(ModelItem* item) {
  if (!item) return;
  // Backwards, so that a removal does not shift the vertices still to go.
  for (int k = item->getSize() - 1; k >= 0; --k) item->removeVertex(k);
}

// The texts of the blade integrity check.
const char* const noBlade = " no blade,|n ";
const char* const wrongBladeSize = " wrong blade size,\n ";
const char* const noApex = " no apex, ";
const char* const noPetiole = " no petiole, ";
const char* const petioleCount = " Add two petiole/blade junctions per leaf,\n ";
const char* const petioleDefects = " Petiole/blade junctions defects in slice : \n ";
const char* const wrongCounts = " wrong number for Sinus and Peaks pinnate, \n ";
const char* const wrongFirstJunction =
    " wrong position for first petiole,\n please inverse the order or \n verify that the original "
    "contour or between the two petioles, ";
const char* const wrongSecondJunction =
    " wrong position for second petiole,\n please inverse the order or \n verify that the original "
    "contour or between the two petioles, ";
const char* const closingLine = "Please check and correct your stack, save the changes.";

}  // namespace

// An unset optional leaves the item property at the value setDefaults gave it, since createModel
// writes just those that hold one. The name is both the key for style and the name the model gets
// in the stack, by which getModels and deleteModels find it again.
struct ModelsManager::LandmarkStyle {
  const char* name;
  MPrimitive primitive;
  std::optional<float> pointSize;
  std::optional<float> lineWidth;
  std::optional<VertexSymbol> symbol;
  int red, green, blue;
};

const ModelsManager::LandmarkStyle& ModelsManager::style(const char* name) {
  static const LandmarkStyle styles[] = {
      {"Contour", PrimitivePolygon, std::nullopt, 3, std::nullopt, 0, 0, 255},
      {"Petiole", PrimitivePolypoint, 7, 3, SymbolDiamond, 100, 100, 255},
      {"Apex", PrimitivePolypoint, 7, 3, SymbolCube, 0, 0, 255},
      {"Primary Sinus", PrimitivePolypoint, 7, 3, SymbolSphere, 0, 255, 0},
      {"Primary Distal Sinus", PrimitivePolypoint, 3, 5, SymbolSphere, 255, 0, 200},
      {"Secondary Sinus", PrimitivePolypoint, 10, 3, SymbolSphere, 255, 255, 0},
      {"Temporary Sinus", PrimitivePolypoint, 7, 3, SymbolDiamond, 255, 255, 255},
      {"Primary Peak", PrimitivePolypoint, 7, 3, SymbolTetrahedron, 255, 0, 0},
      {"Primary Distal Peak", PrimitivePolypoint, 7, 3, SymbolTetrahedron, 255, 0, 200},
      {"Secondary Peak", PrimitivePolypoint, 7, 3, SymbolTetrahedron, 255, 255, 0},
      {"Smooth Blade", PrimitivePolygon, 1, std::nullopt, SymbolDiamond, 255, 255, 255}};
  for (const LandmarkStyle& s : styles)
    if (std::string(s.name) == name) return s;
  throwError<ValueError>("const ModelsManager::LandmarkStyle& ModelsManager::style(const char*)",
                         std::string("No landmark model is named ") + name);
}

ModelsManager::ModelsManager() = default;

ModelsManager::~ModelsManager() = default;

void ModelsManager::setStack(ZRNStack& value) { stack = &value; }

void ModelsManager::setProgressBar(QProgressBar& bar) { progressBar = &bar; }

void ModelsManager::advanceProgress(int i, int n) {
  // i counts from 0, hence i + 1: with n = 10, i = 4 shows 50 and i = 9 shows 100.
  if (progressBar) progressBar->setValue(int(float(i + 1) / float(n) * 100));
}

QString ModelsManager::getCurrentSliceName() const {
  if (!stack || currentSlice < 0 || currentSlice >= document().getNumSlices()) return QString();
  return QString::fromStdString(document().getSlice(currentSlice)->getName());
}

Stack& ModelsManager::document() const { return *stack; }

// Model and item properties are complete before addModel and the event, so a view that hears of
// the new model finds it named, styled and behind its handle. The handle moves to the new model
// also when target is another stack than document().
void ModelsManager::createModel(Stack& target, const char* name, Model*& handle,
                                std::optional<float> pointSize) {
  const LandmarkStyle& s = style(name);
  ModelProperties properties;
  properties.setDefaults();
  properties.setGeometry(s.primitive);
  ModelItemProperties itemProperties;
  itemProperties.setDefaults();
  // The caller's size wins over the style's: the petiole model made for a given stack gets 1
  // instead of 7.
  if (pointSize || s.pointSize) itemProperties.setPointSize(pointSize ? *pointSize : *s.pointSize);
  if (s.lineWidth) itemProperties.setLineWidth(*s.lineWidth);
  if (s.symbol) {
    itemProperties.setVertexSymbol(*s.symbol);
    itemProperties.setVertexSymbolFilling(false);
  }
  Vector<int> colour(3);
  colour[0] = s.red;
  colour[1] = s.green;
  colour[2] = s.blue;
  itemProperties.setColor(colour);
  auto* model = new Model;
  handle = model;
  model->setName(s.name);
  model->setProperties(properties);
  model->setItemProperties(itemProperties);
  target.addModel(model);
  ZRNModelCreateEvent event(*model);
  ZRNEventServer::notifyEvent(event);
}

void ModelsManager::createModelContour() { createModel(document(), "Contour", contourModel); }
void ModelsManager::createModelPetiole() { createModel(document(), "Petiole", petioleModel); }
void ModelsManager::createModelApex() { createModel(document(), "Apex", apexModel); }
void ModelsManager::createModelPrimarySinus() {
  createModel(document(), "Primary Sinus", primarySinusModel);
}
void ModelsManager::createModelPrimarySinusDistal() {
  createModel(document(), "Primary Distal Sinus", primarySinusDistalModel);
}
void ModelsManager::createModelSecondarySinus() {
  createModel(document(), "Secondary Sinus", secondarySinusModel);
}
void ModelsManager::createModeltemporarySinus() {
  createModel(document(), "Temporary Sinus", temporarySinusModel);
}
void ModelsManager::createModelPrimaryPeaks() {
  createModel(document(), "Primary Peak", primaryPeaksModel);
}
void ModelsManager::createModelPrimaryPeaksDistal() {
  createModel(document(), "Primary Distal Peak", primaryPeaksDistalModel);
}
void ModelsManager::createModelSecondaryPeaks() {
  createModel(document(), "Secondary Peak", secondaryPeaksModel);
}
void ModelsManager::createModelSmoothBlade() {
  createModel(document(), "Smooth Blade", smoothBladeModel);
}
void ModelsManager::createModelContour(Stack& target) {
  createModel(target, "Contour", contourModel);
}
void ModelsManager::createModelPetiole(Stack& target) {
  createModel(target, "Petiole", petioleModel, 1.0f);
}
void ModelsManager::createModelApex(Stack& target) { createModel(target, "Apex", apexModel); }
void ModelsManager::createModelPrimarySinus(Stack& target) {
  createModel(target, "Primary Sinus", primarySinusModel);
}
void ModelsManager::createModelPrimaryPeaks(Stack& target) {
  createModel(target, "Primary Peak", primaryPeaksModel);
}

void ModelsManager::deleteModels(const std::string& name, bool announced) {
  // Looked up afresh after each deletion, as indices move; the loop ends when no model of this
  // name is left. The event goes out while the model is still in the stack, and forget runs before
  // deleteModel.
  for (int index = document().findModel(name); index >= 0; index = document().findModel(name)) {
    Model& model = *document().getModel(index);
    if (announced) {
      ZRNModelDeleteEvent event(model);
      ZRNEventServer::notifyEvent(event);
    }
    forget(model);
    // A view may have changed the model list while it heard of the deletion.
    const int at = document().findModel(model);
    if (at >= 0) document().deleteModel(at);
  }
}

// Clears the handles and items that belong to the model, so that none of them is left pointing at
// it. It asks each item for its model and so has to run before the model is deleted. The cached
// point sets are copies and stay as they are.
void ModelsManager::forget(const Model& model) {
  for (Model** handle :
       {&contourModel, &petioleModel, &apexModel, &primarySinusModel, &primarySinusDistalModel,
        &secondarySinusModel, &temporarySinusModel, &primaryPeaksModel, &primaryPeaksDistalModel,
        &secondaryPeaksModel, &smoothBladeModel})
    if (*handle == &model) *handle = nullptr;
  for (ModelItem** item :
       {&contourItem, &petioleItem, &apexItem, &primarySinusItem, &secondarySinusItem,
        &primarySinusDistalItem, &temporarySinusItem, &primaryPeaksItem, &secondaryPeaksItem,
        &primaryPeaksDistalItem, &smoothBladeItem})
    if (*item && (*item)->getModel() == &model) *item = nullptr;
}

void ModelsManager::clearCache() {
  contourPoints.reset();
  contourItem = nullptr;
  for (const char* name :
       {"Petiole", "Apex", "Primary Peak", "Primary Sinus", "Primary Distal Peak", "Secondary Peak",
        "Primary Distal Sinus", "Secondary Sinus"}) {
    // Both are set by cacheEntry, whose result is not tested here, so each name in this list has
    // to be in its table.
    std::unique_ptr<Vertices<float>>* points;
    ModelItem** item;
    cacheEntry(name, points, item);
    points->reset();
    *item = nullptr;
  }
}

bool ModelsManager::cacheEntry(const std::string& name, std::unique_ptr<Vertices<float>>*& points,
                               ModelItem**& item) {
  // A new kind of landmark needs its row here for getModels to read it, and its name in clearCache
  // so that its points do not carry over to the next slice.
  const std::pair<const char*, std::pair<std::unique_ptr<Vertices<float>>*, ModelItem**>>
      entries[] = {{"Petiole", {&petiolePoints, &petioleItem}},
                   {"Apex", {&apexPoints, &apexItem}},
                   {"Primary Peak", {&primaryPeaksPoints, &primaryPeaksItem}},
                   {"Primary Sinus", {&primarySinusPoints, &primarySinusItem}},
                   {"Primary Distal Peak", {&primaryPeaksDistalPoints, &primaryPeaksDistalItem}},
                   {"Secondary Peak", {&secondaryPeaksPoints, &secondaryPeaksItem}},
                   {"Primary Distal Sinus", {&primarySinusDistalPoints, &primarySinusDistalItem}},
                   {"Secondary Sinus", {&secondarySinusPoints, &secondarySinusItem}}};
  for (const auto& [entryName, members] : entries)
    if (name == entryName) {
      points = members.first;
      item = members.second;
      return true;
    }
  return false;
}

// Emptying the cache first means that a set still null afterwards is a landmark the slice lacks.
// Of two items with the same model name the later one in the slice's list wins, and items of a
// name that is not cached are passed over.
void ModelsManager::getModels(int i) {
  clearCache();
  currentSlice = i;
  StackSlice& slice = *document().getSlice(i);
  for (int k = 0; k < slice.getNumItems(); ++k) {
    ModelItem& item = *slice.getItem(k);
    if (!item.getModel()) continue;
    const std::string& name = item.getModel()->getName();
    std::unique_ptr<Vertices<float>>* points;
    ModelItem** cached;
    if (name == "Contour") {
      contourPoints = std::make_unique<Curve<float>>(getCurveModelItem(item));
      // One orientation for each contour, so that increasing indices run the same way round on
      // every slice.
      contourPoints->setClockwise(false, 0, 1);
      contourItem = &item;
    } else if (cacheEntry(name, points, cached)) {
      *points = std::make_unique<Vertices<float>>(getModelItem(item));
      *cached = &item;
    }
  }
}

Curve<float> ModelsManager::getCurveModelItem(const ModelItem& item) const {
  const int n = item.getVertices().getNumVertices();
  const Curve<float> own(toFloat(item.getVertices(), 1), false);
  Curve<float> oriented(own);
  oriented.setClockwise(false, 0, 1);
  const float perimeter = oriented.length();
  // A contour with at least as many vertices as its perimeter has pixels is returned with the
  // item's own whole-number vertices, which onPixelGrid recognises later: 13 vertices on a
  // perimeter of 12 pass. Four corners with a perimeter of 400 do not, and are resampled with 400
  // as the count.
  if (!(perimeter > float(n))) return own;
  Curve<float> resampled;
  CurveResampling<float>().apply(oriented, resampled, int(perimeter));
  return resampled;
}

Vertices<float> ModelsManager::getModelItem(const ModelItem& item) const {
  return toFloat(item.getVertices(), 1);
}

// Reads the cache, so getModels has to come first. A missing set counts as -1 and fails the tests
// just as an empty one does.
bool ModelsManager::verifyModels() const {
  auto count = [](const std::unique_ptr<Vertices<float>>& points) {
    return points ? points->getNumVertices() : -1;
  };
  return count(apexPoints) == 1 && count(petiolePoints) == 2 && count(primarySinusPoints) >= 1 &&
         count(primaryPeaksPoints) >= 1 && contourPoints && contourPoints->getNumVertices() > 3;
}

Vector<int> ModelsManager::getIndexes(const Vertices<float>& points) const {
  if (!contourPoints || contourPoints->getNumVertices() == 0) {
    // One entry per point here too, so a caller can go through points and indices together.
    Vector<int> none(points.getNumVertices());
    none.fill(-1);
    return none;
  }
  return points.closestPointMap(*contourPoints);
}

int ModelsManager::getApexIndex() const {
  if (!hasPoints(apexPoints)) return -1;
  Vertices<float> first(2, 1, 0, 0);
  first[0] = (*apexPoints)[0];
  return getIndexes(first)[0];
}

namespace {

Vector<int> indexesOf(const ModelsManager& manager,
                      const std::unique_ptr<Vertices<float>>& points) {
  return points ? manager.getIndexes(*points) : Vector<int>();
}

}  // namespace

Vector<int> ModelsManager::getPetioleIndex() const { return indexesOf(*this, petiolePoints); }
Vector<int> ModelsManager::getPrimarySinusIndexes() const {
  return indexesOf(*this, primarySinusPoints);
}
Vector<int> ModelsManager::getSecondarySinusIndexes() const {
  return indexesOf(*this, secondarySinusPoints);
}
Vector<int> ModelsManager::getPrimarySinusDistalIndexes() const {
  return indexesOf(*this, primarySinusDistalPoints);
}
Vector<int> ModelsManager::getPrimaryPeaksIndexes() const {
  return indexesOf(*this, primaryPeaksPoints);
}
Vector<int> ModelsManager::getSecondaryPeaksIndexes() const {
  return indexesOf(*this, secondaryPeaksPoints);
}
Vector<int> ModelsManager::getPrimaryPeaksDistalIndexes() const {
  return indexesOf(*this, primaryPeaksDistalPoints);
}

Vector<int> ModelsManager::findIndexPetiole(const Curve<float>& curve) const {
  if (!petiolePoints || petiolePoints->getNumVertices() < 2)
    throwError<ValueError>("Vector<int> ModelsManager::findIndexPetiole(const Curve<float>&) const",
                           "The petiole holds fewer than two points");
  Vertices<float> junctions(*petiolePoints);
  junctions.removeOutside(0, 1);
  Vector<int> pair = junctions.closestPointMap(curve);
  // Ascending contour order, whichever junction was placed first; leafResampling reads the blade
  // forward from the first to the second.
  if (pair[1] < pair[0]) std::swap(pair[0], pair[1]);
  return pair;
}

int ModelsManager::findIndexMaxDistance(const Curve<float>& curve, int first, int last) const {
  const int n = curve.getNumVertices();
  // Starts at curve index 0 and keeps zeros outside first to last - 1, so the position of the
  // maximum is already a curve index. last itself is not measured, and n - 1 entries are enough
  // because last is at most n - 1.
  Vector<int> distances(n - 1);
  distances.setZeros();
  const Vector<int> a = truncated(curve[first]), b = truncated(curve[last]);
  Vector<int> reference(2);
  for (int c = 0; c < 2; ++c) {
    const int lo = std::min(a[c], b[c]), hi = std::max(a[c], b[c]);
    reference[c] = lo + (hi - lo) / 2;
  }
  for (int i = first; i < last; ++i)
    distances[i] = int(std::sqrt(double(squaredDistance(reference, truncated(curve[i])))));
  return distances.maxPos();
}

// The curve has to start at the first junction, as rebaseCurve arranges, so that 0 to p1 and p1 +
// 1 to n - 1 are the two sides. The side of greater area is searched for the apex, and the middle
// of the other one becomes the new origin. With n = 100, p0 = 0, p1 = 80 and the first side
// larger, the origin is 80 + 19 / 2 = 89 and the apex is sought among 0 to 79.
Vector<int> ModelsManager::findPoints(Curve<float>& curve, Vector<int>& petiole) const {
  const int n = curve.getNumVertices();
  const int p0 = petiole[0], p1 = petiole[1];
  const float a1 = stretch(curve, 0, p1).twiceArea(0, 1),
              a2 = stretch(curve, p1 + 1, n - 1).twiceArea(0, 1);
  Vector<int> result(2);
  if (a1 > a2) {
    result[0] = p1 + (n - 1 - p1) / 2;
    result[1] = findIndexMaxDistance(curve, p0, p1);
  } else {
    result[0] = (p1 - p0) / 2;
    result[1] = findIndexMaxDistance(curve, p1, n - 1);
  }
  return result;
}

// Needs a loaded contour and an existing apex item. The point is added behind those the item has,
// while getApexIndex goes by the first.
void ModelsManager::drawApex(int index) {
  const Vector<int> point = truncated((*contourPoints)[index]);
  changeListed(*apexItem, [&] { apexItem->appendVertex(point); });
  announceCreation(*apexItem);
}

// Moves the points to their nearest contour vertices and replaces the item's vertices in one
// action. sorted puts them in contour order: points nearest to vertices 70 and 20 are stored as
// 20, 70 when it is set and as 70, 20 otherwise. The cached points passed in are not rewritten.
void ModelsManager::snapOnContour(ModelItem& item, const Vertices<float>& points, bool sorted) {
  if (!contourPoints || contourPoints->getNumVertices() == 0)
    throwError<ValueError>(
        "void ModelsManager::snapOnContour(ModelItem&,const Vertices<float>&,bool)",
        "The slice has no contour to put its landmarks on");
  ZRNItemVerticesChangeAction action(item);
  Vector<int> indexes = getIndexes(points);
  if (sorted) indexes.sort();
  Vertices<int> snapped(2, 0, 0, 0);
  for (int k = 0; k < indexes.getSize(); ++k)
    snapped.append(truncated((*contourPoints)[indexes[k]]));
  action.setVertices(snapped);
  action.apply();
}

void ModelsManager::putPetiolesOnCurve() { snapOnContour(*petioleItem, *petiolePoints, true); }

void ModelsManager::putSinusOnCurve() {
  snapOnContour(*primarySinusItem, *primarySinusPoints, false);
}

void ModelsManager::putOriginContour(Curve<float>& curve, int origin) {
  // Renumbers the curve handed in as well, so indices taken on it before are no longer valid.
  curve.setOrigin(origin);
  ZRNItemVerticesChangeAction action(*contourItem);
  action.setVertices(pixelContour(curve));
  action.apply();
}

// The junctions are mapped twice because setOrigin renumbers the vertices and findPoints needs the
// first junction at 0. The returned pair, new origin and apex, is numbered as before the last
// setOrigin, so a caller has to shift the apex by the origin.
Vector<int> ModelsManager::rebaseCurve(Curve<float>& curve, const Vertices<float>& junctions) const {
  Vector<int> petiole = junctions.closestPointMap(curve);
  curve.setOrigin(petiole[0]);
  petiole = junctions.closestPointMap(curve);
  const Vector<int> ends = findPoints(curve, petiole);
  curve.setOrigin(ends[0]);
  return ends;
}

int ModelsManager::rebaseContour(bool stored) {
  if (stored) {
    putOriginContour(*contourPoints, getPetioleIndex()[0]);
    // In the item's own order: the contour starts at its first junction again next time.
    snapOnContour(*petioleItem, *petiolePoints, false);
  }
  const Vector<int> ends = rebaseCurve(*contourPoints, *petiolePoints);
  if (stored) {
    ZRNItemVerticesChangeAction action(*contourItem);
    action.setVertices(storedContour(*contourPoints));
    action.apply();
  }
  const int n = contourPoints->getNumVertices();
  // Brings the apex into the numbering after the rebase: with n = 100, ends 89 and 40 give (40 -
  // 89 + 100) % 100 = 51.
  return (ends[1] - ends[0] + n) % n;
}

Curve<int> ModelsManager::pixelContour(const Curve<float>& curve) {
  // A contour on the pixel grid keeps its own vertices. Truncation moves the vertices of a
  // resampled one and can make repeats, so it is paced again by its new length.
  Curve<int> contour(onPixelGrid(curve) ? truncated(curve) : paced(truncated(curve)), false);
  contour.setClockwise(false, 0, 1);
  return contour;
}

Curve<int> ModelsManager::storedContour(const Curve<float>& curve) const {
  Curve<int> contour = pixelContour(curve);
  if (onPixelGrid(curve) || !petiolePoints || petiolePoints->getNumVertices() < 2 ||
      contour.getNumVertices() < 3)
    return contour;
  // The junctions as the snap stores them, on a pool of their own.
  const Vector<int> nearest = petiolePoints->closestPointMap(curve);
  Vertices<float> junctions(2, 2, 0, 0);
  for (int k = 0; k < 2; ++k)
    for (int c = 0; c < 2; ++c) junctions[k][c] = std::trunc(curve[nearest[k]][c]);
  // Pacing changes how many vertices lie between two places, and findPoints picks the origin by
  // counting vertices. Rebasing the paced contour itself makes its first vertex the one findPoints
  // chooses for it; the returned ends are not needed.
  Curve<float> chain(toFloat(contour, 1), false);
  rebaseCurve(chain, junctions);
  return Curve<int>(truncated(chain), false);
}

float ModelsManager::comptuteLengthLeaf(const Vector<int>& petiole, int apex) const {
  const Vector<float>& p = (*contourPoints)[petiole[0]];
  const Vector<float>& q = (*contourPoints)[petiole[1]];
  Vector<int> middle(2);
  // Junction coordinates 10 and 15 give (10 - 15) * 0.5 + 15 = 12.5, truncated to 12, a whole unit
  // like the apex coordinates below.
  for (int c = 0; c < 2; ++c) middle[c] = int((p[c] - q[c]) * 0.5f + q[c]);
  return float(std::sqrt(double(squaredDistance(middle, truncated((*contourPoints)[apex])))));
}

Vertices<float> ModelsManager::getModelItemCalibration(const ModelItem& item, float factor) const {
  return toFloat(item.getVertices(), factor);
}

// Loads the five sets the resampling uses, scaled by the pixel width. Unlike getModels it takes
// the contour as the item's own vertices, without resampling. contourItem stays null, so methods
// that write the contour item need getModels first. The sets of secondary and distal landmarks are
// left from an earlier load.
bool ModelsManager::getModelsForResampling(int i) {
  contourPoints.reset();
  petiolePoints.reset();
  apexPoints.reset();
  primaryPeaksPoints.reset();
  primarySinusPoints.reset();
  apexItem = nullptr;
  contourItem = nullptr;
  currentSlice = i;
  StackSlice& slice = *document().getSlice(i);
  const float width = slice.getPixelCalibration().getPixelWidth();
  bool tipSeen = false, sinusSeen = false;
  // A second item of the kind is reported in a modal box and then replaces the first, since the
  // caller assigns its points after this returns.
  auto duplicate = [&](bool& seen, const char* text) {
    if (seen) {
      QMessageBox box;
      box.setText(text + QString::fromStdString(slice.getName()));
      box.exec();
    }
    seen = true;
  };
  for (int k = 0; k < slice.getNumItems(); ++k) {
    ModelItem& item = *slice.getItem(k);
    if (!item.getModel()) continue;
    const std::string& name = item.getModel()->getName();
    if (name == "Contour") {
      contourPoints = std::make_unique<Curve<float>>(getModelItemCalibration(item, width), false);
      contourPoints->setClockwise(false, 0, 1);
    } else if (name == "Petiole") {
      petiolePoints = std::make_unique<Vertices<float>>(getModelItemCalibration(item, width));
    } else if (name == "Apex") {
      apexItem = &item;
      apexPoints = std::make_unique<Vertices<float>>(getModelItemCalibration(item, width));
    } else if (name == "Primary Peak") {
      duplicate(tipSeen, "Primary Peak doublons : ");
      primaryPeaksPoints = std::make_unique<Vertices<float>>(getModelItemCalibration(item, width));
    } else if (name == "Primary Sinus") {
      duplicate(sinusSeen, "Primary Sinus doublons : ");
      primarySinusPoints = std::make_unique<Vertices<float>>(getModelItemCalibration(item, width));
    }
  }
  return true;
}

// Turns temporary sinuses into primary ones on a side of the apex that already has a primary
// sinus, then reports sides left with a single one. Sides are told by comparing nearest contour
// vertices with the apex's. The result is true when one of the two models is missing, when no side
// is left to report, or when the user let the temporary sinuses be deleted. Slices without an apex
// or a contour are skipped and named in a warning.
bool ModelsManager::checktemporarySinus() {
  temporarySinusItem = nullptr;
  primarySinusItem = nullptr;
  if (document().findModel("Temporary Sinus") < 0 || document().findModel("Primary Sinus") < 0)
    return true;
  QString singles, temporaries, withoutApex;
  for (int i = 0; i < document().getNumSlices(); ++i) {
    StackSlice& slice = *document().getSlice(i);
    const QString sliceName = QString::fromStdString(slice.getName());
    std::vector<Vector<int>> apex, primary, temporary, contour;
    for (int k = 0; k < slice.getNumItems(); ++k) {
      ModelItem& item = *slice.getItem(k);
      if (!item.getModel()) continue;
      const std::string& name = item.getModel()->getName();
      std::vector<Vector<int>>* gathered = name == "Apex"              ? &apex
                                           : name == "Primary Sinus"   ? &primary
                                           : name == "Temporary Sinus" ? &temporary
                                           : name == "Contour"         ? &contour
                                                                       : nullptr;
      if (!gathered) continue;
      for (int v = 0; v < item.getVertices().getNumVertices(); ++v)
        gathered->push_back(item.getVertices()[v]);
      if (name == "Primary Sinus") primarySinusItem = &item;
      if (name == "Temporary Sinus") temporarySinusItem = &item;
    }
    if (apex.empty() || contour.empty()) {
      withoutApex += sliceName + "\n";
      continue;
    }
    const int u = nearestPosition(contour, apex.front());
    // Past this line the slice has a temporary sinus, so temporarySinusItem points at an item of
    // this slice; before it, the pointer may still be that of an earlier slice.
    if (temporary.empty()) continue;
    int before = 0, after = 0;
    // A primary sinus at the apex's own contour vertex counts as after it; a temporary one there
    // goes into neither list below.
    for (const Vector<int>& p : primary) (nearestPosition(contour, p) < u ? before : after) += 1;
    std::vector<int> beforeList, afterList;
    for (const Vector<int>& p : temporary) {
      const int t = nearestPosition(contour, p);
      if (t < u) beforeList.push_back(t);
      if (t > u) afterList.push_back(t);
    }
    // The position in the temporary points of the first one at contour index t.
    auto positionOf = [&](int t) {
      for (int k = 0; k < int(temporary.size()); ++k)
        if (nearestPosition(contour, temporary[k]) == t) return k;
      return -1;
    };
    // The last temporary sinus item holds the last of the slice's temporary points; a point of
    // an earlier item of the slice cannot be removed from it.
    const int firstOfItem = int(temporary.size()) - temporarySinusItem->getSize();
    auto removeTemporary = [&](int position) {
      const int k = position - firstOfItem;
      if (k >= 0 && k < temporarySinusItem->getSize())
        changeListed(*temporarySinusItem, [&] { temporarySinusItem->removeVertex(k); });
    };
    bool removedBefore = false;
    // before >= 1 also means that primarySinusItem is an item of this slice, one that can take the
    // points.
    if (before >= 1 && !beforeList.empty()) {
      changeListed(*primarySinusItem, [&] {
        for (int t : beforeList) primarySinusItem->appendVertex(contour[t]);
      });
      removeTemporary(positionOf(beforeList.front()));
      removedBefore = true;
    }
    if (after >= 1 && afterList.size() == 1) {
      changeListed(*primarySinusItem,
                   [&] { primarySinusItem->appendVertex(contour[afterList.front()]); });
      removeTemporary(positionOf(afterList.front()) - (removedBefore ? 1 : 0));
    }
    // The counts are those from before the moves, so a side that had one primary and one temporary
    // sinus, now joined, is in neither list.
    for (const auto& [sinuses, temporaryCount] :
         {std::pair<int, int>(before, int(beforeList.size())),
          std::pair<int, int>(after, int(afterList.size()))}) {
      if (sinuses == 0 && temporaryCount == 1)
        temporaries += sliceName + " => presence of a temporary sinus\n";
      else if (sinuses == 1 && temporaryCount == 0)
        singles += sliceName + " => presence a single sinus\n";
    }
  }
  if (primarySinusItem) announceCreation(*primarySinusItem);
  if (temporarySinusItem) announceCreation(*temporarySinusItem);
  if (!withoutApex.isEmpty())
    QMessageBox::warning(nullptr, QObject::tr("Missing apex"),
                         QObject::tr("These slices have no apex and are skipped:\n") + withoutApex);
  if (singles.isEmpty() && temporaries.isEmpty()) return true;

  const int answer = askToKeepSingleSinuses(singles + temporaries);
  // Yes keeps the temporary sinuses for the user to complete by hand, and false tells the caller
  // that the sinuses are not settled yet.
  if (answer == QMessageBox::Yes) {
    QMessageBox reminder;
    reminder.setText("Please add manually all missing sinuses\n" + singles + temporaries);
    reminder.exec();
    return false;
  }
  if (answer != QMessageBox::No) return false;
  deleteModels("Temporary Sinus");
  QMessageBox done;
  done.setText("All singles sinus are destroyed");
  done.exec();
  return true;
}

int ModelsManager::askToKeepSingleSinuses(const QString& slices) {
  QMessageBox question(QMessageBox::Warning, QString(),
                       "Warning, only one sinus detected on slice :\n" + slices,
                       QMessageBox::Yes | QMessageBox::No);
  question.setInformativeText("Do you want to keep all single sinuses?");
  // Enter then picks the answer that deletes nothing.
  question.setDefaultButton(QMessageBox::Yes);
  return question.exec();
}

namespace {

using BladeLandmark = ModelsManager::BladeLandmark;
using BladeProblem = ModelsManager::BladeProblem;

// The module's text of a problem.
std::string textOf(const BladeProblem& problem) {
  const bool after = problem.afterApex;
  switch (problem.kind) {
    case BladeProblem::NoBlade: return noBlade;
    case BladeProblem::SmallBlade: return wrongBladeSize;
    case BladeProblem::NoApex: return noApex;
    case BladeProblem::NoPetiole: return noPetiole;
    case BladeProblem::PetioleCount: return std::string(petioleCount) + petioleDefects;
    case BladeProblem::TipCount: return wrongCounts;
    case BladeProblem::FirstJunction: return wrongFirstJunction;
    case BladeProblem::SinusExpected: return after ? " wrong landmark1, \n " : " wrong landmark, \n ";
    case BladeProblem::TipExpected:
      return after ? " wrong landmark1, add peak, \n" : " wrong landmark, add peak, \n ";
    case BladeProblem::SinusAfterTip:
      return after ? " wrong landmark1 add sinus, \n" : " wrong landmark add sinus, \n ";
    case BladeProblem::SecondJunction: return wrongSecondJunction;
  }
  return std::string();
}

BladeLandmark landmarkAt(BladeLandmark::Type type, int index, const Vector<float>& point) {
  return {type, index, int(point[0]), int(point[1])};
}

// The landmarks of a cached set with their contour indices, by increasing index.
void addLandmarks(std::vector<BladeLandmark>& rows, BladeLandmark::Type type,
                  const Vertices<float>& points, const Vector<int>& indexes) {
  std::vector<BladeLandmark> added;
  for (int k = 0; k < indexes.getSize(); ++k)
    added.push_back(landmarkAt(type, indexes[k], points[k]));
  std::stable_sort(added.begin(), added.end(),
                   [](const BladeLandmark& a, const BladeLandmark& b) { return a.index < b.index; });
  rows.insert(rows.end(), added.begin(), added.end());
}

}  // namespace

// More than a check: with stored set, checkBlade snaps the junctions and rewrites the contour item
// once contour, apex and junctions are found. The message stays empty when there is no problem.
void ModelsManager::integretyBlade(int i, std::string& message) {
  message.clear();
  for (const BladeProblem& problem : checkBlade(i, true)) message += textOf(problem);
  if (!message.empty()) message += closingLine;
}

// Loads the slice and returns early when something is lacking that the rest is computed from: a
// contour, an apex, two junctions. A small blade is noted and the check goes on. After the rebase
// the landmarks are put in contour order and handed to checkOrder. With stored false the rebase
// changes the cached contour alone and the items keep their vertices.
std::vector<ModelsManager::BladeProblem> ModelsManager::checkBlade(int i, bool stored) {
  getModels(i);
  std::vector<BladeProblem> problems;
  if (!contourPoints || contourPoints->getNumVertices() == 0) return {{BladeProblem::NoBlade}};
  if (contourPoints->getNumVertices() < 100)
    problems.push_back({BladeProblem::SmallBlade, false, {}, contourPoints->getNumVertices()});
  if (!hasPoints(apexPoints)) {
    problems.push_back({BladeProblem::NoApex});
    return problems;
  }
  if (!petiolePoints) {
    problems.push_back({BladeProblem::NoPetiole});
    return problems;
  }
  if (petiolePoints->getNumVertices() != 2) {
    BladeProblem problem{BladeProblem::PetioleCount, false, {}, petiolePoints->getNumVertices()};
    for (int k = 0; k < petiolePoints->getNumVertices(); ++k)
      problem.landmarks.push_back(landmarkAt(BladeLandmark::FirstJunction, -1, (*petiolePoints)[k]));
    problems.push_back(problem);
    return problems;
  }

  // Moves index 0 to the side of the junctions away from the apex, so that the indices below
  // increase from one junction over the apex to the other. Indices taken before this line would no
  // longer fit.
  rebaseContour(stored);
  auto onlyApex = std::make_unique<Vertices<float>>(2, 1, 0, 0);
  (*onlyApex)[0] = getModelItem(*apexItem)[0];
  apexPoints = std::move(onlyApex);
  const int u = getApexIndex();
  const Vector<int> junctions = getPetioleIndex();
  // The junction met first on the rebased contour is the first one, whichever order the item
  // holds.
  const int first = junctions[0] <= junctions[1] ? 0 : 1;

  std::vector<BladeLandmark> rows = {
      landmarkAt(BladeLandmark::Apex, u, (*apexPoints)[0]),
      landmarkAt(BladeLandmark::FirstJunction, junctions[first], (*petiolePoints)[first]),
      landmarkAt(BladeLandmark::SecondJunction, junctions[1 - first],
                 (*petiolePoints)[1 - first])};
  bool noTips = true;
  if (hasPoints(primarySinusPoints)) {
    const Vector<int> sinuses = getPrimarySinusIndexes();
    const Vector<int> tips = hasPoints(primaryPeaksPoints) ? getPrimaryPeaksIndexes() : Vector<int>();
    const int nS = sinuses.getSize(), nP = tips.getSize();
    int beforeApex = 0;
    for (int k = 0; k < nS; ++k) beforeApex += sinuses[k] < u ? 1 : 0;
    // One tip is expected between neighbouring sinuses of the same side and none across the apex:
    // 4 sinuses, 2 on each side, expect 4 - 2 = 2 tips, and 3 sinuses on one side expect 3 - 1 =
    // 2. Two sinuses expect 1 tip, wherever they lie.
    const int expected = nS == 2 ? 1 : beforeApex >= 1 && beforeApex < nS ? nS - 2 : nS - 1;
    std::vector<BladeLandmark> landmarks;
    addLandmarks(landmarks, BladeLandmark::Sinus, *primarySinusPoints, sinuses);
    if (nP > 0) addLandmarks(landmarks, BladeLandmark::Tip, *primaryPeaksPoints, tips);
    if (nP > 0 && nP != expected) {
      landmarks.insert(landmarks.begin(), rows[0]);
      // This replaces the problems noted so far. The sinuses and tips stay out of rows, so
      // checkOrder below sees the apex and the junctions alone.
      problems = {{BladeProblem::TipCount, false, landmarks, nP, expected}};
    } else {
      rows.insert(rows.end(), landmarks.begin(), landmarks.end());
      noTips = nP == 0;
    }
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const BladeLandmark& a, const BladeLandmark& b) { return a.index < b.index; });
  checkOrder(rows, noTips, problems);
  return problems;
}

// rows has to be in contour order and hold an apex and both junctions, as the searches below run
// until they find them. With tips, a blade in order reads first junction, sinus, tip, sinus, apex,
// sinus, tip, sinus, second junction; with noTips set, sinuses alone stand between the junctions
// and the apex. What is found is appended to problems.
void ModelsManager::checkOrder(const std::vector<BladeLandmark>& rows, bool noTips,
                               std::vector<BladeProblem>& problems) {
  const int n = int(rows.size());
  auto type = [&](int row) { return rows[std::size_t(row)].type; };
  // The problems of consecutive rows: a sinus expected after any row when there are no tips, a
  // tip after a sinus and a sinus after a tip otherwise.
  auto checkPair = [&](int row, bool after) {
    const auto pair = std::vector<BladeLandmark>{rows[std::size_t(row)], rows[std::size_t(row + 1)]};
    if (type(row + 1) != BladeLandmark::Sinus && noTips)
      problems.push_back({BladeProblem::SinusExpected, after, pair});
    if (type(row) == BladeLandmark::Sinus && !noTips && type(row + 1) != BladeLandmark::Tip)
      problems.push_back({BladeProblem::TipExpected, after, pair});
    if (type(row) == BladeLandmark::Tip && type(row + 1) != BladeLandmark::Sinus)
      problems.push_back({BladeProblem::SinusAfterTip, after, pair});
  };
  int a = 0;
  while (type(a) != BladeLandmark::Apex) ++a;
  int junction = 0;
  while (type(junction) != BladeLandmark::FirstJunction) ++junction;
  for (int j = 1; j < a; ++j) {
    if (type(0) != BladeLandmark::FirstJunction)
      problems.push_back({BladeProblem::FirstJunction, false, {rows[0], rows[std::size_t(junction)]}});
    else
      checkPair(j - 1, false);
  }
  // Stops at n - 3 because the last row is judged on its own below, just as the loop above leaves
  // out the pair that ends in the apex. In nine rows with the apex at row 4, the pairs starting at
  // 0, 1 and 2 and at 4, 5 and 6 are checked.
  for (int c = a; c <= n - 3; ++c) checkPair(c, true);
  if (type(n - 1) != BladeLandmark::SecondJunction) {
    int second = 0;
    while (type(second) != BladeLandmark::SecondJunction) ++second;
    problems.push_back(
        {BladeProblem::SecondJunction, false, {rows[std::size_t(n - 1)], rows[std::size_t(second)]}});
  }
}

namespace {

// Exact comparison is enough here: the points compared come from integer vertices turned to float
// with factor 1.
bool holdsPoint(const std::unique_ptr<Vertices<float>>& points, const Vector<float>& p) {
  if (!points) return false;
  for (int k = 0; k < points->getNumVertices(); ++k)
    if ((*points)[k] == p) return true;
  return false;
}

// Appends the points of the set, or only those that the excluded set does not hold.
void gather(Vertices<float>& target, const std::unique_ptr<Vertices<float>>& points,
            const std::unique_ptr<Vertices<float>>* excluded = nullptr) {
  if (!points) return;
  for (int k = 0; k < points->getNumVertices(); ++k)
    if (!excluded || !holdsPoint(*excluded, (*points)[k])) target.append((*points)[k]);
}

}  // namespace

// Gathers the primary, distal and secondary sinuses, and likewise the tips, into fresh primary
// models. The points of all slices are copied out first, because the old models are deleted before
// the new items are filled and getModels overwrites the cache with each slice. At the end the
// other landmark models are deleted too, of which the two secondary ones and the smooth blade are
// made again without items.
void ModelsManager::createModelsForHierarchy() {
  const int n = document().getNumSlices();
  std::vector<Vertices<float>> sinuses, tips;
  for (int i = 0; i < n; ++i) {
    getModels(i);
    sinuses.emplace_back(2, 0, 0, 0);
    tips.emplace_back(2, 0, 0, 0);
    if (hasPoints(primarySinusPoints)) {
      gather(sinuses[i], primarySinusPoints);
      emptyItem(primarySinusItem);
    }
    if (hasPoints(primaryPeaksPoints)) {
      gather(tips[i], primaryPeaksPoints);
      emptyItem(primaryPeaksItem);
    }
    if (primarySinusDistalPoints) {
      // A distal sinus also stored as a primary one is taken once. primarySinusPoints is a copy
      // and still holds its points after emptyItem.
      gather(sinuses[i], primarySinusDistalPoints, &primarySinusPoints);
      gather(tips[i], primaryPeaksDistalPoints);
      emptyItem(primarySinusDistalItem);
      emptyItem(primaryPeaksDistalItem);
    }
    if (secondarySinusPoints) {
      gather(sinuses[i], secondarySinusPoints, &primarySinusPoints);
      emptyItem(secondarySinusItem);
      if (secondaryPeaksPoints) {
        gather(tips[i], secondaryPeaksPoints);
        emptyItem(secondaryPeaksItem);
      }
    }
  }
  deleteModels("Primary Sinus");
  deleteModels("Primary Peak");
  createModelPrimarySinus();
  createModelPrimaryPeaks();
  // A slice without points gets no item. The coordinates were read with factor 1 and are whole
  // numbers, so truncation loses nothing, and the item is attached once its model, slice and
  // vertices are set.
  auto refill = [&](Model* model, const Vertices<float>& points, int i) -> ModelItem* {
    if (points.getNumVertices() == 0) return nullptr;
    auto* item = new ModelItem;
    item->setModel(model);
    item->setSlice(document().getSlice(i));
    item->setVertices(truncated(points));
    item->attach();
    return item;
  };
  for (int i = 0; i < n; ++i) {
    if (ModelItem* item = refill(primarySinusModel, sinuses[i], i)) primarySinusItem = item;
    if (ModelItem* item = refill(primaryPeaksModel, tips[i], i)) primaryPeaksItem = item;
  }

  for (const char* name : {"Primary Distal Sinus", "Primary Distal Peak", "Secondary Sinus",
                           "Secondary Peak", "Temporary Sinus", "Smooth Blade"})
    deleteModels(name);
  createModelSecondarySinus();
  createModelSecondaryPeaks();
  createModelSmoothBlade();
}
