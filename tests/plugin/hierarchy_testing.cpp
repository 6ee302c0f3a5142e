/*
 * Turns drawn leaf outlines into pixel landmarks, puts them on stack slices as model items, and
 * reads them back for comparison. A DrawnLeaf keeps the outline with its drawn ranks, while
 * place() writes every sinus and tip as primary, so a test can compare what a hierarchy made of
 * them with landmarks(). The contour and the landmarks are rounded by the same function, which
 * lets misplaceFirstTip find landmarks in the contour by exact equality.
 */
#include "tests/plugin/hierarchy_testing.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

namespace {

// Rounds to the nearest pixel, halves away from zero: (2.5, 7.4) becomes (3, 7).
std::pair<int, int> pixelOf(const QPointF& point) {
  return {int(std::lround(point.x())), int(std::lround(point.y()))};
}

std::string describe(const Points& points) {
  std::ostringstream text;
  for (const auto& [x, y] : points) text << " (" << x << ", " << y << ")";
  return text.str();
}

}  // namespace

DrawnLeaf::DrawnLeaf(const LeafShape& shape) : outline(shape) {
  for (const QPointF& point : outline.getPolygon()) {
    const auto pixel = pixelOf(point);
    // Neighbouring vertices can round to the same pixel: (3.1, 4) and (2.9, 4) leave a single (3,
    // 4). Only consecutive repeats are dropped; the loop below also removes an end equal to the
    // start.
    if (contour.empty() || contour.back() != pixel) contour.push_back(pixel);
  }
  while (contour.size() > 1 && contour.back() == contour.front()) contour.pop_back();
}

Points DrawnLeaf::landmarks(LeafLandmark::Kind kind, int rank) const {
  Points points;
  for (const LeafLandmark& landmark : outline.getLandmarks())
    if (landmark.kind == kind && (rank == 0 || landmark.rank == rank))
      points.push_back(pixelOf(landmark.point));
  return points;
}

void DrawnLeaf::place(ZRNStack& stack, int i) const {
  TestManager manager(stack);
  using Creator = void (ModelsManager::*)();
  const std::pair<const char*, Creator> models[] = {
      {"Contour", &ModelsManager::createModelContour},
      {"Petiole", &ModelsManager::createModelPetiole},
      {"Apex", &ModelsManager::createModelApex},
      {"Primary Sinus", &ModelsManager::createModelPrimarySinus},
      {"Primary Peak", &ModelsManager::createModelPrimaryPeaks}};
  // Models belong to the whole stack, so the first leaf placed creates them and later leaves only
  // add items to them.
  for (const auto& [name, create] : models)
    if (stack.findModel(name) < 0) (manager.*create)();
  using Kind = LeafLandmark::Kind;
  addLandmarkItem(stack, i, "Contour", contour);
  addLandmarkItem(stack, i, "Petiole", landmarks(Kind::Junction));
  addLandmarkItem(stack, i, "Apex", landmarks(Kind::Apex));
  addLandmarkItem(stack, i, "Primary Sinus", landmarks(Kind::Sinus));
  addLandmarkItem(stack, i, "Primary Peak", landmarks(Kind::Tip));
}

Points DrawnLeaf::misplaceFirstTip(Stack& stack, int i) const {
  const Points sinuses = landmarks(LeafLandmark::Kind::Sinus);
  Points tips = landmarks(LeafLandmark::Kind::Tip);
  // Gives the index of a pixel in the contour, or the contour's size if it is not there, so only
  // points of the contour may be passed.
  auto at = [&](const std::pair<int, int>& p) {
    return int(std::find(contour.begin(), contour.end(), p) - contour.begin());
  };
  // The contour point halfway between the second sinus and the second tip: with these at indexes
  // 40 and 60, the first tip moves to index 50. The leaf needs at least two sinuses and two tips.
  tips[0] = contour[(at(sinuses[1]) + at(tips[1])) / 2];
  // Replaces the points of the existing item, so place() must have run on this slice. The leaf's
  // own landmarks keep the drawn position.
  lastItem(stack, i, "Primary Peak")->setVertices(verticesOf(tips));
  return tips;
}

std::string misplacedTipMessage(const std::string& slice) {
  // Tests compare the whole message, so spaces and line breaks count as well.
  return slice +
         ":  wrong landmark, add peak, \n  wrong landmark add sinus, \n Please check and correct "
         "your stack, " +
         "save the changes.\n";
}

LeafShape leafShape(bool secondaryTeeth, int teeth, double rotation) {
  LeafShape shape;
  shape.imageSize = QSize(600, 450);
  shape.rotation = rotation;
  shape.teethPerSide = teeth;
  shape.toothDepth = 0.4;
  shape.tipPosition = 0.5;
  shape.secondaryTeeth = secondaryTeeth;
  shape.secondaryPosition = 0.7;
  shape.secondaryLength = 0.15;
  shape.secondaryHeight = 0.1;
  return shape;
}

DrawnStack::DrawnStack(bool secondaryTeeth) {
  // One entry per slice of the stack, which is made with three.
  const std::pair<int, double> variants[] = {{4, 0}, {5, 25}, {6, -40}};
  for (const auto& [teeth, rotation] : variants) {
    leaves.emplace_back(leafShape(secondaryTeeth, teeth, rotation));
    // The leaf was just appended, so size() - 1 is its index, and it goes on the slice of the same
    // index: 0, 1, 2.
    leaves.back().place(stack.get(), int(leaves.size()) - 1);
  }
}

ModelItem* lastItem(Stack& stack, int i, const std::string& model) {
  ModelItem* last = nullptr;
  StackSlice& slice = *stack.getSlice(i);
  // Runs through all items without stopping at a match, so a later item of the model replaces an
  // earlier one.
  for (int k = 0; k < slice.getNumItems(); ++k)
    if (slice.getItem(k)->getModel() && slice.getItem(k)->getModel()->getName() == model)
      last = slice.getItem(k);
  return last;
}

// An empty result can mean that the slice has no item of the model or that its items hold no
// points; lastItem tells the two apart.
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
  // Each match is erased from left, so the order of the points does not matter but their number
  // does: two expected points at (5, 5) against one actual point leave one missing.
  Points left = actual, missing;
  for (const auto& [x, y] : expected) {
    // Takes the first point in reach, not the nearest, so landmarks should lie well apart. With a
    // tolerance of 2, (12, 8) matches (10, 10), but (13, 10) does not.
    auto near = left.begin();
    while (near != left.end() &&
           (std::abs(near->first - x) > tolerance || std::abs(near->second - y) > tolerance))
      ++near;
    if (near == left.end())
      missing.emplace_back(x, y);
    else
      left.erase(near);
  }
  if (missing.empty() && left.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "missing" << describe(missing) << "; unexpected" << describe(left);
}
