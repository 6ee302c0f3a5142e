/*
 * Tests the two things the manager's other work rests on: creating the landmark models with fixed
 * names and looks, and caching the landmarks of a slice for index lookups. The first group
 * compares new models with one style table and counts their announcements. The second fills a
 * stack, calls getModels and reads the cached points, items and vertex indexes. Indexes refer to
 * the cached contour, which may run the other way or have another vertex count than the stored
 * one. An item added later takes effect with the next getModels call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "stack/model.h"
#include "stack/modelitem.h"
#include "tests/plugin/landmark_testing.h"

namespace {

// Expected name, geometry and drawing properties of one model. The rows below are filled by
// position, so swapping pointSize with lineWidth, or two colours, would still compile and exchange
// the expected values unnoticed.
struct Style {
  const char* name;
  MPrimitive primitive;
  float pointSize, lineWidth;
  VertexSymbol symbol;
  bool filled;
  int red, green, blue;
};

// The row order is part of the test: rows are matched by index with the models in their order of
// creation, and other tests pick single rows by number.
const Style styles[] = {
    {"Contour", PrimitivePolygon, 1, 3, SymbolSphere, true, 0, 0, 255},
    {"Petiole", PrimitivePolypoint, 7, 3, SymbolDiamond, false, 100, 100, 255},
    {"Apex", PrimitivePolypoint, 7, 3, SymbolCube, false, 0, 0, 255},
    {"Primary Sinus", PrimitivePolypoint, 7, 3, SymbolSphere, false, 0, 255, 0},
    {"Primary Distal Sinus", PrimitivePolypoint, 3, 5, SymbolSphere, false, 255, 0, 200},
    {"Secondary Sinus", PrimitivePolypoint, 10, 3, SymbolSphere, false, 255, 255, 0},
    {"Temporary Sinus", PrimitivePolypoint, 7, 3, SymbolDiamond, false, 255, 255, 255},
    {"Primary Peak", PrimitivePolypoint, 7, 3, SymbolTetrahedron, false, 255, 0, 0},
    {"Primary Distal Peak", PrimitivePolypoint, 7, 3, SymbolTetrahedron, false, 255, 0, 200},
    {"Secondary Peak", PrimitivePolypoint, 7, 3, SymbolTetrahedron, false, 255, 255, 0},
    {"Smooth Blade", PrimitivePolygon, 1, 1, SymbolDiamond, false, 255, 255, 255}};

void expectStyle(const Model& model, const Style& s) {
  // Puts the model's name into each failure, since the same checks run for every row.
  SCOPED_TRACE(s.name);
  EXPECT_EQ(model.getName(), s.name);
  EXPECT_EQ(model.getProperties().getGeometry(), s.primitive);
  const ModelItemProperties& p = model.getItemProperties();
  EXPECT_EQ(p.getPointSize(), s.pointSize);
  EXPECT_EQ(p.getLineWidth(), s.lineWidth);
  EXPECT_EQ(p.getVertexSymbol(), s.symbol);
  EXPECT_EQ(p.getVertexSymbolFilling(), s.filled);
  EXPECT_EQ(p.getColor()[0], s.red);
  EXPECT_EQ(p.getColor()[1], s.green);
  EXPECT_EQ(p.getColor()[2], s.blue);
  EXPECT_TRUE(p.getRenderingVisibility());
}

}  // namespace

TEST(ModelsManagerModels, EachCreatorAddsItsStyledModelAndAnnouncesIt) {
  // No slices: creating a model must not depend on one.
  LandmarkStack stack(0);
  TestManager manager(stack);
  EventLog log;
  // These calls follow the rows of styles; a creator moved here needs its row moved too.
  manager.createModelContour();
  manager.createModelPetiole();
  manager.createModelApex();
  manager.createModelPrimarySinus();
  manager.createModelPrimarySinusDistal();
  manager.createModelSecondarySinus();
  manager.createModeltemporarySinus();
  manager.createModelPrimaryPeaks();
  manager.createModelPrimaryPeaksDistal();
  manager.createModelSecondaryPeaks();
  manager.createModelSmoothBlade();
  ASSERT_EQ(stack.get().getNumModels(), 11);
  for (int m = 0; m < 11; ++m) {
    expectStyle(*stack.get().getModel(m), styles[m]);
    // Counted per model, so one model announced twice cannot make up for another that was missed.
    EXPECT_EQ(log.count("model", stack.get().getModel(m)), 1) << styles[m].name;
  }
  EXPECT_EQ(manager.contourModel, stack.get().getModel(0));
  EXPECT_EQ(manager.smoothBladeModel, stack.get().getModel(10));
}

TEST(ModelsManagerModels, TheGivenStackVariantsDifferOnlyInThePetiolePointSize) {
  LandmarkStack own(0);
  TestManager manager(own);
  Stack other;
  EventLog log;
  manager.createModelContour(other);
  manager.createModelPetiole(other);
  manager.createModelApex(other);
  manager.createModelPrimarySinus(other);
  manager.createModelPrimaryPeaks(other);
  // Given a stack, the creators add to that stack alone, while the manager's own pointers move to
  // the new models, as petioleModel shows at the end.
  EXPECT_EQ(own.get().getNumModels(), 0);
  ASSERT_EQ(other.getNumModels(), 5);
  Style petiole = styles[1];
  // 1 instead of the 7 used in the manager's own stack; the rest of the row stays valid.
  petiole.pointSize = 1;
  // Pairs a model's position in other with its row. The two differ for the last one: Primary Peak
  // is created fifth, at position 4, but is row 7.
  for (const auto& [m, style] :
       {std::pair{0, styles[0]}, std::pair{1, petiole}, std::pair{2, styles[2]},
        std::pair{3, styles[3]}, std::pair{4, styles[7]}})
    expectStyle(*other.getModel(m), style);
  EXPECT_EQ(log.count("model"), 5);
  EXPECT_EQ(manager.petioleModel, other.getModel(1));
}

TEST(ModelsManagerModels, CreatingTwiceGivesTwoModelsOfOneName) {
  LandmarkStack stack(0);
  TestManager manager(stack);
  EventLog log;
  manager.createModelContour();
  // There is no check for an existing name: the second call adds another model, and contourModel
  // moves on to it.
  manager.createModelContour();
  ASSERT_EQ(stack.get().getNumModels(), 2);
  EXPECT_EQ(stack.get().getModel(1)->getName(), "Contour");
  EXPECT_EQ(manager.contourModel, stack.get().getModel(1));
  EXPECT_EQ(log.count("model"), 2);
  // Removes both models of that name, not just the one contourModel points to, and clears the
  // pointer.
  manager.deleteModels("Contour");
  EXPECT_EQ(stack.get().getNumModels(), 0);
  EXPECT_EQ(manager.contourModel, nullptr);
}

TEST(ModelsManagerCache, KeepsTheLastItemOfAModelAndMatchesNamesExactly) {
  LandmarkStack stack;
  stack.addItem(0, "Contour", rectangle(20, 10));
  stack.addItem(0, "Apex", {{20, 5}});
  ModelItem& later = stack.addItem(0, "Apex", {{19, 10}, {3, 3}});
  // Lower case on purpose: the name differs from the model's only in case and must not be found.
  stack.addItem(0, "primary sinus", {{5, 0}});
  TestManager manager(stack);
  EventLog log;
  manager.getModels(0);
  EXPECT_EQ(manager.apexItem, &later);
  EXPECT_EQ(pointsOf(*manager.apexPoints), (Points{{19, 10}, {3, 3}}));
  EXPECT_EQ(manager.primarySinusPoints, nullptr);
  EXPECT_EQ(manager.primarySinusItem, nullptr);
  EXPECT_EQ(manager.petiolePoints, nullptr);
  EXPECT_FALSE(manager.verifyModels());
  // (x, 10) is vertex 2 * 20 + 10 - x, so (19, 10) gives 31. The second point (3, 3) of the item
  // is ignored.
  EXPECT_EQ(manager.getApexIndex(), 2 * 20 + 10 - 19) << "only the first apex point counts";
  EXPECT_EQ(manager.getCurrentSliceName(), "leaf_1");
  EXPECT_TRUE(log.entries.empty()) << "a pure lookup";
}

TEST(ModelsManagerCache, VerifiesACompleteSetOfLandmarks) {
  LandmarkStack stack;
  stack.addItem(0, "Contour", rectangle(20, 10));
  stack.addItem(0, "Apex", {{20, 5}});
  stack.addItem(0, "Petiole", {{0, 3}, {0, 7}});
  stack.addItem(0, "Primary Sinus", {{5, 0}});
  stack.addItem(0, "Primary Peak", {{8, 0}});
  TestManager manager(stack);
  manager.getModels(0);
  EXPECT_TRUE(manager.verifyModels());
  // The new item replaces the petiole as the last of its model. With three points in place of two
  // the set is no longer complete.
  stack.addItem(0, "Petiole", {{0, 3}, {0, 7}, {0, 8}});
  manager.getModels(0);
  EXPECT_FALSE(manager.verifyModels());
}

TEST(ModelsManagerCache, OrientsTheContourAndResamplesItOnlyWhenItsPerimeterExceedsItsCount) {
  struct Case {
    const char* what;
    Points points;
    int cachedVertices;
  };
  Points reversed = rectangle(20, 10);
  // The same 60 points in the opposite sense, which makes the signed area negative.
  std::reverse(reversed.begin(), reversed.end());
  // A diamond of diagonal unit steps: 40 vertices, perimeter 40 * sqrt(2).
  Points diamond;
  for (int k = 0; k < 10; ++k) diamond.emplace_back(10 + k, k);
  for (int k = 0; k < 10; ++k) diamond.emplace_back(20 - k, 10 + k);
  for (int k = 0; k < 10; ++k) diamond.emplace_back(10 - k, 20 - k);
  for (int k = 0; k < 10; ++k) diamond.emplace_back(k, 10 - k);
  // The rectangles have a perimeter of 60 and 60 vertices, which does not exceed the count, so
  // they keep their points. The diamond measures 56.57 with only 40 vertices and is resampled to
  // 56.
  const Case cases[] = {{"unit steps", rectangle(20, 10), 60},
                        {"reversed", reversed, 60},
                        {"diagonal steps", diamond, int(40 * std::sqrt(2.0))}};
  for (const Case& c : cases) {
    LandmarkStack stack;
    stack.addItem(0, "Contour", c.points);
    TestManager manager(stack);
    manager.getModels(0);
    ASSERT_NE(manager.contourPoints, nullptr);
    EXPECT_EQ(manager.contourPoints->getNumVertices(), c.cachedVertices) << c.what;
    // A signed area: it would be negative if the reversed outline had been cached as stored.
    EXPECT_GE(manager.contourPoints->twiceArea(0, 1), 0) << c.what;
    EXPECT_FALSE(manager.contourPoints->isOpen());
  }
}

TEST(ModelsManagerCache, AReversedContourIsIndexedAlongTheReversedOrder) {
  Points reversed = rectangle(20, 10);
  std::reverse(reversed.begin(), reversed.end());
  LandmarkStack stack;
  stack.addItem(0, "Contour", reversed);
  stack.addItem(0, "Primary Sinus", {{5, 0}, {20, 3}});
  TestManager manager(stack);
  manager.getModels(0);
  // In the stored order (5, 0) is vertex 54 and (20, 3) vertex 36. Turned round, the first comes
  // before the second, so an index must not be applied to the item's own vertices.
  const Vector<int> indexes = manager.getPrimarySinusIndexes();
  ASSERT_EQ(indexes.getSize(), 2);
  EXPECT_EQ(pointsOf(*manager.contourPoints)[indexes[0]], (std::pair{5, 0}));
  EXPECT_EQ(pointsOf(*manager.contourPoints)[indexes[1]], (std::pair{20, 3}));
  EXPECT_LT(indexes[0], indexes[1]) << "the cached contour runs with positive area";
}

TEST(ModelsManagerCache, APointHalfWayBetweenTwoVerticesTakesTheLowerIndex) {
  LandmarkStack stack;
  stack.addItem(0, "Contour", rectangle(20, 10));
  TestManager manager(stack);
  manager.getModels(0);
  Vertices<float> points(2, 1, 0, 0);
  // 4.5 is exactly as far from vertex 4 as from vertex 5; a later vertex must be strictly closer
  // to win.
  points[0][0] = 4.5f;
  points[0][1] = 0;
  EXPECT_EQ(manager.getIndexes(points)[0], 4);
}

TEST(ModelsManagerCache, WithoutAContourEveryIndexIsMinusOne) {
  LandmarkStack stack;
  stack.addItem(0, "Petiole", {{1, 1}, {2, 2}});
  TestManager manager(stack);
  manager.getModels(0);
  const Vector<int> indexes = manager.getPetioleIndex();
  // The result still has one entry for each petiole point, so callers have to test the values for
  // -1, not the size.
  ASSERT_EQ(indexes.getSize(), 2);
  EXPECT_EQ(indexes[0], -1);
  EXPECT_EQ(indexes[1], -1);
  EXPECT_EQ(manager.getApexIndex(), -1);
}

TEST(ModelsManagerCache, AnEmptyApexGivesNoApexIndex) {
  LandmarkStack stack;
  stack.addItem(0, "Contour", rectangle(20, 10));
  stack.addItem(0, "Apex", {});
  TestManager manager(stack);
  manager.getModels(0);
  // An item without points gives an empty cache, not a null one, so a null check alone would not
  // protect the read of the first apex point.
  ASSERT_NE(manager.apexPoints, nullptr);
  EXPECT_EQ(manager.getApexIndex(), -1);
}
