/*
 * Exercises the manager's work on the outline: ordering the petiole junctions, choosing the blade
 * and its farthest vertex, snapping landmarks, moving the contour's start, drawing the apex and
 * measuring the leaf. Where stored landmarks matter, a test fills a stack, calls getModels(0) to
 * load the cache and then runs one step. Cache and stored items are separate, and a step can
 * change one and leave the other behind, so tests look at both. Purely geometric steps get
 * hand-made curves and need no items.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/valueerror.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"
#include "tests/common/testing.h"
#include "tests/plugin/landmark_testing.h"
#include "tests/plugin/plugin_testing.h"

namespace {

// Copies the points index for index into a curve with two coordinates per vertex. Unlike a contour
// loaded by getModels, the curve is neither turned round nor resampled, so positions in a test's
// list are vertex numbers.
Curve<float> curveOf(const Points& points) {
  Curve<float> curve(2, int(points.size()), 0, 0, false);
  for (int k = 0; k < int(points.size()); ++k) {
    curve[k][0] = float(points[k].first);
    curve[k][1] = float(points[k].second);
  }
  return curve;
}

// Packs two vertex indexes into the vector form in which findPoints and comptuteLengthLeaf take
// the petiole junctions.
Vector<int> pair(int a, int b) {
  Vector<int> v(2);
  v[0] = a;
  v[1] = b;
  return v;
}

}  // namespace

TEST(ModelsManagerContour, PetioleIndexesComeSmallerFirst) {
  LandmarkStack stack;
  // On the 20 by 10 rectangle, (0, 3) is vertex 57 and (12, 0) vertex 12.
  stack.addItem(0, "Contour", rectangle(20, 10));
  // (5, 0) is vertex 5 and would come first if it counted. The result 12 and 57 shows that only
  // the first two points are used, and that they are sorted, since the item holds them as 57, 12.
  stack.addItem(0, "Petiole", {{0, 3}, {12, 0}, {5, 0}});
  TestManager manager(stack);
  manager.getModels(0);
  const Vector<int> petiole = manager.findIndexPetiole(*manager.contourPoints);
  EXPECT_EQ(petiole[0], 12);
  EXPECT_EQ(petiole[1], 57);
  // getModels keeps the last item of a model, so after the reload this single point stands in for
  // the three above.
  stack.addItem(0, "Petiole", {{0, 3}});
  manager.getModels(0);
  expectError<ValueError>([&] { manager.findIndexPetiole(*manager.contourPoints); },
                          "The petiole holds fewer than two points",
                          "Vector<int> ModelsManager::findIndexPetiole(const Curve<float>&) const");
}

TEST(ModelsManagerContour, TheFarthestVertexCountsWholePixelsAndTakesTheFirstMaximum) {
  LandmarkStack stack;
  TestManager manager(stack);
  // Reference point: the middle of (0, 0) and (40, 0), (20, 0). Vertices 5 and 6 both lie 25
  // pixels from it; vertex 7, the end, is no candidate.
  const Curve<float> curve =
      curveOf({{0, 0}, {20, 3}, {20, 10}, {29, 5}, {5, 0}, {20, 25}, {5, 20}, {40, 0}});
  EXPECT_EQ(manager.findIndexMaxDistance(curve, 0, 7), 5);
  // Neither this range nor the backward one below has a vertex between its ends. The search does
  // not wrap around the curve and answers 0, so a caller cannot tell this case from vertex 0 by
  // the result alone.
  EXPECT_EQ(manager.findIndexMaxDistance(curve, 3, 3), 0);
  EXPECT_EQ(manager.findIndexMaxDistance(curve, 5, 1), 0);
  // Reference (0, 0): vertices 1 and 2 lie 10.2 and 10.6 pixels away, both 10.
  const Curve<float> near = curveOf({{0, 0}, {10, 2}, {7, 8}, {0, 0}});
  // Both distances truncate to 10, and a later vertex wins only if it is farther in whole pixels.
  EXPECT_EQ(manager.findIndexMaxDistance(near, 0, 3), 1);
}

TEST(ModelsManagerContour, FindPointsTakesThePartOfLargerAreaAsTheBlade) {
  LandmarkStack stack;
  TestManager manager(stack);
  // Junctions 0 and 20 on the rectangle: vertices 0 to 20 are collinear, the blade is the rest.
  Curve<float> curve = curveOf(rectangle(20, 10));
  Vector<int> petiole = pair(0, 20);
  // The first result is the vertex at which the contour should start, on the stretch away from the
  // blade; the second is the blade's farthest vertex.
  Vector<int> result = manager.findPoints(curve, petiole);
  EXPECT_EQ(result[0], 10) << "the middle of the junctions' stretch";
  // Reference: the middle of (20, 0) and (0, 1), (10, 0); (20, 10), vertex 30, and (0, 10),
  // vertex 50, are both 14 away.
  EXPECT_EQ(result[1], 30);

  // Two triangles of equal area: the second part is the blade, searched from 2 to 4.
  Curve<float> equal = curveOf({{0, 0}, {4, 0}, {2, 2}, {10, 0}, {14, 0}, {12, 2}});
  // Base 4 and height 2 give each triangle an area of 4, so this is the tie: the first part must
  // be strictly larger to count as the blade.
  petiole = pair(0, 2);
  result = manager.findPoints(equal, petiole);
  EXPECT_EQ(result[0], 1);
  EXPECT_EQ(result[1], 4);
  // A larger first triangle: the blade runs from 0 to 2 and the start is the middle of 3 to 5.
  Curve<float> larger = curveOf({{0, 0}, {5, 0}, {2, 2}, {10, 0}, {14, 0}, {12, 2}});
  // petiole still holds 0 and 2. The first triangle now has area 5 against 4 and becomes the
  // blade, where vertex 1 is the only one between the junctions.
  result = manager.findPoints(larger, petiole);
  EXPECT_EQ(result[0], 3);
  EXPECT_EQ(result[1], 1);
}

TEST(ModelsManagerContour, SnappingRewritesThePetioleInContourOrderThroughAnAnnouncedAction) {
  LandmarkStack stack;
  stack.addItem(0, "Contour", rectangle(20, 10));
  // (0.., 4) is vertex 56 and (15, 1) is closest to vertex 15.
  ModelItem& petiole = stack.addItem(0, "Petiole", {{-2, 4}, {15, 1}});
  TestManager manager(stack);
  EventLog log;
  manager.getModels(0);
  // The item lists its points as vertices 56 and 15. They are written back with the smaller index
  // first, so the two change places.
  manager.putPetiolesOnCurve();
  EXPECT_EQ(pointsOf(petiole), (Points{{15, 0}, {0, 4}}));
  EXPECT_EQ(log.count("vertex", &petiole), 1);
  // Computed from the petiole points that getModels loaded, which still have the old order; code
  // that needs the new order has to load the cache again.
  const Vector<int> cached = manager.getPetioleIndex();
  EXPECT_EQ(cached[0], 56) << "the cache keeps the points from before the snap";
  EXPECT_EQ(cached[1], 15);
  // The selection must match the rewritten points in number, one entry for each.
  EXPECT_EQ(petiole.getSelection().getSize(), 2);
}

TEST(ModelsManagerContour, SnappingSinusesKeepsTheirOrderAndMayStackThem) {
  LandmarkStack stack;
  stack.addItem(0, "Contour", rectangle(20, 10));
  // (18, 11) goes to vertex 32 and both other points to vertex 4. Sorting as for the petiole would
  // move the first point to the end, and merging equal points would leave two.
  ModelItem& sinus = stack.addItem(0, "Primary Sinus", {{18, 11}, {4, -1}, {4, 1}});
  TestManager manager(stack);
  EventLog log;
  manager.getModels(0);
  manager.putSinusOnCurve();
  EXPECT_EQ(pointsOf(sinus), (Points{{18, 10}, {4, 0}, {4, 0}}));
  EXPECT_EQ(log.count("vertex", &sinus), 1);
}

TEST(ModelsManagerContour, ReBasingRotatesTheCacheAndWritesItIntoTheContourItem) {
  // Diagonal steps: the cached contour is resampled off the pixel grid, so even origin 0
  // replaces the vertices, by the truncated cached ones, some repeated so that the item's
  // perimeter stays within its vertex count and reading it back keeps it as it is.
  Points diamond;
  // Each loop stops one step before its corner, which the next loop starts with, so the four sides
  // give 40 different vertices.
  for (int k = 0; k < 10; ++k) diamond.emplace_back(10 + k, k);
  for (int k = 0; k < 10; ++k) diamond.emplace_back(20 - k, 10 + k);
  for (int k = 0; k < 10; ++k) diamond.emplace_back(10 - k, 20 - k);
  for (int k = 0; k < 10; ++k) diamond.emplace_back(k, 10 - k);
  LandmarkStack stack;
  ModelItem& contour = stack.addItem(0, "Contour", diamond);
  TestManager manager(stack);
  EventLog log;
  manager.getModels(0);
  // 40 steps of length sqrt(2) measure 56.57, more than the 40 vertices, so loading resamples the
  // contour to 56.
  ASSERT_EQ(manager.contourPoints->getNumVertices(), 56);
  for (int origin : {0, 5}) {
    SCOPED_TRACE(origin);
    // Taken anew in each pass, because the origin counts from the present start of the cached
    // contour, not from that of the stored one.
    const Points cached = pointsOf(*manager.contourPoints);
    manager.putOriginContour(*manager.contourPoints, origin);
    const Points rotated = pointsOf(*manager.contourPoints);
    EXPECT_EQ(rotated.front(), cached[std::size_t(origin)]);
    Points written = pointsOf(contour);
    double perimeter = 0;
    for (std::size_t k = 0; k < written.size(); ++k) {
      const auto& [x0, y0] = written[k];
      // The modulo adds the closing edge from the last vertex back to the first.
      const auto& [x1, y1] = written[(k + 1) % written.size()];
      perimeter += std::hypot(x1 - x0, y1 - y0);
    }
    // A contour is resampled on loading when its perimeter exceeds its vertex count. The repeated
    // vertices prevent that, and the upper bound limits how many there may be.
    EXPECT_GE(double(written.size()), perimeter);
    EXPECT_LE(double(written.size()), perimeter + 2);
    // std::unique drops only neighbouring equals, so this compares the sequence of positions
    // whatever the number of repeats.
    written.erase(std::unique(written.begin(), written.end()), written.end());
    Points once = rotated;
    once.erase(std::unique(once.begin(), once.end()), once.end());
    EXPECT_EQ(written, once) << "the truncated cached vertices, in order";
    // A second manager has to take its contour from the item, so the cache of the first cannot
    // hide a wrong write.
    TestManager reader(stack);
    reader.getModels(0);
    EXPECT_EQ(pointsOf(*reader.contourPoints), pointsOf(contour)) << "read back as it is";
  }
  EXPECT_EQ(log.count("vertex", &contour), 2);

  // A contour read as it is comes back only rotated.
  LandmarkStack plain;
  ModelItem& rectangleItem = plain.addItem(0, "Contour", rectangle(20, 10));
  TestManager own(plain);
  own.getModels(0);
  // 60 vertices on a perimeter of 60: nothing is resampled, so the item gets the same points
  // without repeats.
  own.putOriginContour(*own.contourPoints, 5);
  Points rotated = rectangle(20, 10);
  std::rotate(rotated.begin(), rotated.begin() + 5, rotated.end());
  EXPECT_EQ(pointsOf(rectangleItem), rotated);
  EXPECT_EQ(pointsOf(*own.contourPoints), rotated);
}

TEST(ModelsManagerContour, DrawingTheApexAttachesTheCallersItemAndAnnouncesIt) {
  LandmarkStack stack;
  stack.addItem(0, "Contour", rectangle(20, 10));
  TestManager manager(stack);
  manager.createModelApex();
  manager.getModels(0);
  // The item knows its model and slice, but neither lists it yet; drawApex must add it to both.
  // The pointer is set after getModels, which fills the item pointers from the stack.
  auto* apex = new ModelItem;
  apex->setModel(manager.apexModel);
  apex->setSlice(stack.get().getSlice(0));
  manager.apexItem = apex;
  EventLog log;
  // Vertex 25 lies 20 steps along the bottom and 5 up the right side, at (20, 5).
  manager.drawApex(25);
  EXPECT_EQ(pointsOf(*apex), (Points{{20, 5}}));
  EXPECT_EQ(stack.get().getSlice(0)->getItem(stack.get().getSlice(0)->getNumItems() - 1), apex);
  EXPECT_EQ(manager.apexModel->getNumItems(), 1);
  EXPECT_EQ(log.count("item", apex), 1);
}

TEST(ModelsManagerContour, LeafLengthRunsFromTheTruncatedPetioleMiddleToTheApex) {
  LandmarkStack stack;
  TestManager manager(stack);
  // The cache is filled directly, without a stored contour. The coordinates set below have
  // fractions on purpose: their exact middle is (7.4, 6.55), which would give about 40.4 instead
  // of the 41.05 from (7, 6).
  manager.contourPoints = std::make_unique<Curve<float>>(curveOf({{0, 0}, {30, 40}, {0, 0}}));
  (*manager.contourPoints)[0][0] = 10.7f;
  (*manager.contourPoints)[0][1] = 3.2f;
  (*manager.contourPoints)[2][0] = 4.1f;
  (*manager.contourPoints)[2][1] = 9.9f;
  // Middle (7, 6); apex (30, 40): sqrt(23^2 + 34^2).
  EXPECT_FLOAT_EQ(manager.comptuteLengthLeaf(pair(0, 2), 1), float(std::sqrt(23.0 * 23 + 34 * 34)));
}

TEST(ModelsManagerContour, TheResamplingCacheIsCalibratedAndTellsDuplicates) {
  LandmarkStack stack;
  PixelCalibration calibration;
  // Only the width is set, yet the expected y values are halved as well as the x values.
  calibration.setPixelWidth(0.5f);
  stack.get().getSlice(0)->setPixelCalibration(calibration);
  Points diamond;
  for (int k = 0; k < 10; ++k) diamond.emplace_back(10 + k, k);
  for (int k = 0; k < 10; ++k) diamond.emplace_back(20 - k, 10 + k);
  for (int k = 0; k < 10; ++k) diamond.emplace_back(10 - k, 20 - k);
  for (int k = 0; k < 10; ++k) diamond.emplace_back(k, 10 - k);
  stack.addItem(0, "Contour", diamond);
  stack.addItem(0, "Petiole", {{10, 0}, {0, 10}});
  stack.addItem(0, "Primary Sinus", {{2, 2}});
  // The model now has a second item and gets a third below; each item after the first opens one
  // box, hence the two queued answers.
  stack.addItem(0, "Primary Sinus", {{4, 4}});
  stack.addItem(0, "Primary Sinus", {{6, 6}, {8, 8}});
  stack.addItem(0, "Primary Peak", {{1, 1}});
  TestManager manager(stack);
  ModalAnswers answers;
  answers.clickMessageBox("OK");
  answers.clickMessageBox("OK");
  EXPECT_TRUE(manager.getModelsForResampling(0));
  EXPECT_EQ(answers.messages(), (QStringList{" | Primary Sinus doublons : leaf_1",
                                             " | Primary Sinus doublons : leaf_1"}));
  ASSERT_NE(manager.contourPoints, nullptr);
  EXPECT_EQ(manager.contourPoints->getNumVertices(), 40) << "not resampled";
  // Vertex 1 is (11, 1) in pixels, or (5.5, 0.5) at 0.5 per pixel.
  EXPECT_FLOAT_EQ((*manager.contourPoints)[1][0], 5.5f);
  EXPECT_FLOAT_EQ((*manager.contourPoints)[1][1], 0.5f);
  // This way of loading fills the point caches but leaves the contour item unset, unlike
  // getModels.
  EXPECT_EQ(manager.contourItem, nullptr);
  EXPECT_FLOAT_EQ((*manager.primarySinusPoints)[1][0], 4.0f) << "the last item stays";
  EXPECT_FLOAT_EQ((*manager.petiolePoints)[1][1], 5.0f);
  EXPECT_EQ(manager.primaryPeaksPoints->getNumVertices(), 1);
}
