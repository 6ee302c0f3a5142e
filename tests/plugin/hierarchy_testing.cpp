#include "tests/plugin/hierarchy_testing.h"

#include <cmath>
#include <sstream>

#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

namespace {

std::pair<int, int> pixelOf(const QPointF& point) { return {int(std::lround(point.x())), int(std::lround(point.y()))}; }

std::string describe(const Points& points) {
  std::ostringstream text;
  for (const auto& [x, y] : points) text << " (" << x << ", " << y << ")";
  return text.str();
}

}  // namespace

DrawnLeaf::DrawnLeaf(const LeafShape& shape) : outline(shape) {
  for (const QPointF& point : outline.getPolygon()) {
    const auto pixel = pixelOf(point);
    if (contour.empty() || contour.back() != pixel) contour.push_back(pixel);
  }
  while (contour.size() > 1 && contour.back() == contour.front()) contour.pop_back();
}

Points DrawnLeaf::landmarks(LeafLandmark::Kind kind, int rank) const {
  Points points;
  for (const LeafLandmark& landmark : outline.getLandmarks())
    if (landmark.kind == kind && (rank == 0 || landmark.rank == rank)) points.push_back(pixelOf(landmark.point));
  return points;
}

void DrawnLeaf::place(ZRNStack& stack, int i) const {
  TestManager manager(stack);
  using Creator = void (ModelsManager::*)();
  const std::pair<const char*, Creator> models[] = {{"Contour", &ModelsManager::createModelContour},
                                                    {"Petiole", &ModelsManager::createModelPetiole},
                                                    {"Apex", &ModelsManager::createModelApex},
                                                    {"Primary Sinus", &ModelsManager::createModelPrimarySinus},
                                                    {"Primary Peak", &ModelsManager::createModelPrimaryPeaks}};
  for (const auto& [name, create] : models)
    if (stack.findModel(name) < 0) (manager.*create)();
  using Kind = LeafLandmark::Kind;
  addLandmarkItem(stack, i, "Contour", contour);
  addLandmarkItem(stack, i, "Petiole", landmarks(Kind::Junction));
  addLandmarkItem(stack, i, "Apex", landmarks(Kind::Apex));
  addLandmarkItem(stack, i, "Primary Sinus", landmarks(Kind::Sinus));
  addLandmarkItem(stack, i, "Primary Peak", landmarks(Kind::Tip));
}

LeafShape leafShape(bool secondaryTeeth) {
  LeafShape shape;
  shape.imageSize = QSize(600, 450);
  shape.teethPerSide = 4;
  shape.secondaryTeeth = secondaryTeeth;
  return shape;
}

Points modelPoints(Stack& stack, int i, const std::string& model) {
  Points points;
  const StackSlice& slice = *stack.getSlice(i);
  for (int k = 0; k < slice.getNumItems(); ++k) {
    const ModelItem& item = *slice.getItem(k);
    if (item.getModel() && item.getModel()->getName() == model)
      for (const auto& point : pointsOf(item)) points.push_back(point);
  }
  return points;
}

testing::AssertionResult samePoints(const Points& actual, const Points& expected, int tolerance) {
  Points left = actual, missing;
  for (const auto& [x, y] : expected) {
    auto near = left.begin();
    while (near != left.end() && (std::abs(near->first - x) > tolerance || std::abs(near->second - y) > tolerance))
      ++near;
    if (near == left.end())
      missing.emplace_back(x, y);
    else
      left.erase(near);
  }
  if (missing.empty() && left.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "missing" << describe(missing) << "; unexpected" << describe(left);
}
