// Re-basing a contour at its petiole is stable: a second re-basing, or a second hierarchy run on
// an unchanged stack, leaves every contour and landmark item as the first one left it.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "plugin/hierarchyarabidoprocess.h"
#include "plugin/hierarchyiterativeprocess.h"
#include "plugin/nohierarchyprocess.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"
#include "tests/plugin/contour_testing.h"
#include "tests/plugin/hierarchy_testing.h"
#include "tests/plugin/plugin_testing.h"

namespace {

// The points of every item of each model, slice after slice, in item order.
using Snapshot = std::map<std::string, std::vector<Points>>;

Snapshot snapshot(Stack& stack) {
  Snapshot items;
  for (int i = 0; i < stack.getNumSlices(); ++i) {
    const StackSlice& slice = *stack.getSlice(i);
    for (int k = 0; k < slice.getNumItems(); ++k) {
      const ModelItem& item = *slice.getItem(k);
      if (!item.getModel()) continue;
      std::vector<Points>& lists = items[item.getModel()->getName()];
      lists.resize(std::size_t(stack.getNumSlices()));
      const Points points = pointsOf(item);
      lists[std::size_t(i)].insert(lists[std::size_t(i)].end(), points.begin(), points.end());
    }
  }
  return items;
}

std::string check(ZRNStack& stack, int i) {
  TestManager manager(stack);
  std::string message;
  manager.integretyBlade(i, message);
  return message;
}

// The length of the closed outline.
double perimeter(const Points& contour) {
  double length = 0;
  for (std::size_t k = 0; k < contour.size(); ++k) {
    const auto& [x0, y0] = contour[k];
    const auto& [x1, y1] = contour[(k + 1) % contour.size()];
    length += std::hypot(x1 - x0, y1 - y0);
  }
  return length;
}

using Run = void (*)(ZRNStack&);

void flat(ZRNStack& stack) {
  NoHierarchyProcess process;
  process.setStack(stack);
  ModalAnswers answers;
  answers.clickMessageBox("OK");
  process.run();
}

void iterative(ZRNStack& stack) {
  HierarchyIterativeProcess process;
  process.setStack(stack);
  process.setTolerance(0.3f);
  ModalAnswers answers;
  answers.clickMessageBox("OK");
  process.run();
}

void recursive(ZRNStack& stack) {
  HierarchyArabidoProcess process;
  process.setStack(stack);
  process.setLimitAngle(140);
  process.setEnableDistalTeeth(true);
  ModalAnswers answers;
  answers.clickMessageBox("OK");
  testing::internal::CaptureStdout();
  process.run();
  testing::internal::GetCapturedStdout();
}

const std::pair<const char*, Run> hierarchies[] = {
    {"flat", flat}, {"iterative", iterative}, {"recursive", recursive}};

}  // namespace

TEST(ReBasing, ASecondReBasingLeavesTheItemsAsTheFirstLeftThem) {
  // Turned leaves: their outlines step along diagonals and are resampled when first read. The
  // junctions come as drawn and the other way round.
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "junctions reversed" : "junctions as drawn");
    DrawnStack drawn(true);
    ZRNStack& stack = drawn.stack.get();
    if (reversed)
      for (int i = 0; i < 3; ++i) {
        ModelItem& petiole = *lastItem(stack, i, "Petiole");
        Points points = pointsOf(petiole);
        std::swap(points[0], points[1]);
        petiole.setVertices(verticesOf(points));
      }
    for (int i = 0; i < 3; ++i) ASSERT_EQ(check(stack, i), "") << i;
    const Snapshot first = snapshot(stack);
    for (int i = 0; i < 3; ++i) {
      const Points& contour = first.at("Contour")[std::size_t(i)];
      EXPECT_GE(double(contour.size()), perimeter(contour)) << "about a vertex per pixel, " << i;
      EXPECT_LE(double(contour.size()), perimeter(contour) + 2) << i;
      TestManager manager(stack);
      manager.getModels(i);
      EXPECT_EQ(pointsOf(*manager.contourPoints), first.at("Contour")[std::size_t(i)])
          << "read back as stored, slice " << i;
    }
    for (int i = 0; i < 3; ++i) ASSERT_EQ(check(stack, i), "") << i;
    EXPECT_EQ(snapshot(stack), first);
  }
}

TEST(ReBasing, TheCacheKeepsTheJunctionsFromBeforeTheSnap) {
  // Junctions four pixels inside the blade, off the resampled contour (the apex is up): the
  // items are snapped and re-based, the cached points stay as the item held them.
  DrawnStack drawn(false);
  ZRNStack& stack = drawn.stack.get();
  ModelItem& petiole = *lastItem(stack, 0, "Petiole");
  Points off = pointsOf(petiole);
  const int toward = off[1].first > off[0].first ? 4 : -4;
  off[0].first += toward;
  off[1].first -= toward;
  for (auto& [x, y] : off) y -= 4;
  petiole.setVertices(verticesOf(off));
  TestManager manager(stack);
  manager.getModels(0);
  manager.rebaseContour(true);
  EXPECT_EQ(pointsOf(*manager.petiolePoints), off);
  EXPECT_NE(pointsOf(petiole), off) << "snapped";
}

TEST(ReBasing, AContourOnThePixelGridIsStoredAsItIs) {
  // A 100 by 40 rectangle in unit steps is read as it is; re-based, it is only rotated.
  LandmarkStack stack;
  ModelItem& contour = stack.addItem(0, "Contour", rectangle(100, 40));
  stack.addItem(0, "Petiole", {{0, 15}, {0, 25}});
  stack.addItem(0, "Apex", {{100, 20}});
  Points rotated = rectangle(100, 40);
  const auto start = std::find(rotated.begin(), rotated.end(), std::pair{0, 21});
  std::rotate(rotated.begin(), start, rotated.end());
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(check(stack.get(), 0), "");
    EXPECT_EQ(pointsOf(contour), rotated) << pass;
  }
}

TEST(ReBasing, ASecondHierarchyRunOnAnUnchangedStackChangesNothing) {
  for (const auto& [name, run] : hierarchies) {
    SCOPED_TRACE(name);
    DrawnStack drawn(true);
    ZRNStack& stack = drawn.stack.get();
    run(stack);
    const Snapshot first = snapshot(stack);
    run(stack);
    EXPECT_EQ(snapshot(stack), first);
  }
}

TEST(ReBasing, HierarchiesRunTwiceAfterTheDetectionsFromPicturesAgree) {
  // The whole road from pictures: contours extracted (and resampled) by the contour module,
  // re-based by the sinus detection, tips found, then each hierarchy twice.
  std::vector<LeafShape> shapes;
  for (const auto& [teeth, seed] : {std::pair{4, 1u}, std::pair{5, 2u}})
    shapes.push_back(serratedLeaf(QSize(600, 450), teeth, seed));
  LeafStyle style;
  style.kind = LeafStyle::Kind::Binary;
  DrawnLeaves leaves(shapes, style);
  leaves.extractContours();
  leaves.addJunctions();
  leaves.extractSinuses(10, 145);
  leaves.extractTips(10);
  for (const auto& [name, run] : hierarchies) {
    SCOPED_TRACE(name);
    run(leaves.stack());
    const Snapshot first = snapshot(leaves.stack());
    run(leaves.stack());
    EXPECT_EQ(snapshot(leaves.stack()), first);
  }
}
