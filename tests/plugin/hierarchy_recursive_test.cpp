#include <gtest/gtest.h>

#include <QProgressBar>
#include <QSignalSpy>
#include <cmath>

#include "plugin/hierarchyarabidoprocess.h"
#include "stack/stack.h"
#include "tests/plugin/hierarchy_testing.h"
#include "tests/plugin/plugin_testing.h"

namespace {

using Kind = LeafLandmark::Kind;

// Runs the recursive hierarchy on the stack with that limit angle; the messages shown.
QStringList rank(ZRNStack& stack, int degrees, bool distalTeeth = false,
                 QProgressBar* bar = nullptr) {
  HierarchyArabidoProcess process;
  process.setStack(stack);
  process.setLimitAngle(degrees);
  process.setEnableDistalTeeth(distalTeeth);
  if (bar) process.setProgressBar(*bar);
  ModalAnswers answers;
  answers.clickMessageBox("OK");
  testing::internal::CaptureStdout();
  process.run();
  testing::internal::GetCapturedStdout();
  return answers.messages();
}

// Every drawn sinus of rank 1 but the two beside the apex: the primary sinuses that bound a
// secondary tooth on their apex side.
Points boundingSinuses(const DrawnLeaf& leaf) {
  Points primaries = leaf.landmarks(Kind::Sinus, 1);
  const auto apexSide = primaries.begin() + int(primaries.size()) / 2 - 1;
  primaries.erase(apexSide, apexSide + 2);
  return primaries;
}

Points joined(Points a, const Points& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

TEST(HierarchyRecursive, RanksDrawnPrimaryAndSecondaryTeethAsDrawn) {
  DrawnStack drawn(true);
  QProgressBar bar;
  bar.setRange(0, 100);
  QSignalSpy progress(&bar, &QProgressBar::valueChanged);
  EXPECT_EQ(rank(drawn.stack.get(), 140, false, &bar),
            (QStringList{" | Hierarchy process is complete"}));
  QList<int> values;
  for (const QList<QVariant>& change : progress) values << change.at(0).toInt();
  EXPECT_EQ(values, (QList<int>{33, 66, 100}));
  EXPECT_EQ(bar.value(), -1) << "reset once the completion box is closed";
  Stack& stack = drawn.stack.get();
  for (int i = 0; i < 3; ++i) {
    const DrawnLeaf& leaf = drawn.leaves[i];
    SCOPED_TRACE(i);
    EXPECT_TRUE(samePoints(modelPoints(stack, i, "Primary Sinus"), leaf.landmarks(Kind::Sinus, 1)));
    // A primary sinus that bounds a secondary tooth is a secondary sinus as well.
    EXPECT_TRUE(samePoints(modelPoints(stack, i, "Secondary Sinus"),
                           joined(leaf.landmarks(Kind::Sinus, 2), boundingSinuses(leaf))));
    EXPECT_TRUE(samePoints(modelPoints(stack, i, "Primary Peak"), leaf.landmarks(Kind::Tip, 1)));
    EXPECT_TRUE(samePoints(modelPoints(stack, i, "Secondary Peak"), leaf.landmarks(Kind::Tip, 2)));
  }
  EXPECT_LT(stack.findModel("Primary Distal Sinus"), 0);
  EXPECT_LT(stack.findModel("Primary Distal Peak"), 0);
}

TEST(HierarchyRecursive, TheLimitAngleIsTurnedIntoRadiansOnce) {
  HierarchyArabidoProcess process;
  process.setLimitAngle(45);
  EXPECT_DOUBLE_EQ(process.getLimitAngle(), M_PI / 4);
  // Primary teeth only: the splits of the primary stretches measure about 146 to 160 degrees.
  // Up to a limit below those every sinus stays primary; at 179 degrees every split is a
  // secondary one. Taken for 100 pi / 180 radians a second time, 100 would act as 314 degrees.
  struct Case {
    int degrees;
    bool allPrimary;
  };
  for (const Case& c : {Case{45, true}, Case{100, true}, Case{179, false}}) {
    DrawnStack drawn(false);
    rank(drawn.stack.get(), c.degrees);
    Stack& stack = drawn.stack.get();
    for (int i = 0; i < 3; ++i) {
      const DrawnLeaf& leaf = drawn.leaves[i];
      SCOPED_TRACE(testing::Message() << c.degrees << " degrees, slice " << i);
      EXPECT_EQ(samePoints(modelPoints(stack, i, "Primary Peak"), leaf.landmarks(Kind::Tip)),
                c.allPrimary);
      EXPECT_EQ(samePoints(modelPoints(stack, i, "Primary Sinus"), leaf.landmarks(Kind::Sinus)),
                c.allPrimary);
      EXPECT_EQ(modelPoints(stack, i, "Secondary Sinus").empty(), c.allPrimary);
    }
  }
}

TEST(HierarchyRecursive, DistalTeethAreTheSmallerTeethBesideTheTerminalTooth) {
  // Four teeth a side, each smaller than the one below it: the fourth tooth of each side, next
  // to the terminal tooth, is distal. Its two sinuses are distal, the inner one (beside the
  // apex) leaves the primary sinuses; its tip leaves the primary tips.
  LandmarkStack stack(1);
  const DrawnLeaf leaf(leafShape(false));
  leaf.place(stack.get(), 0);
  EXPECT_EQ(rank(stack.get(), 140, true), (QStringList{" | Hierarchy process is complete"}));
  const Points sinuses = leaf.landmarks(Kind::Sinus), tips = leaf.landmarks(Kind::Tip);
  ASSERT_EQ(sinuses.size(), 10u);
  ASSERT_EQ(tips.size(), 8u);
  Points primarySinuses = sinuses, primaryTips = tips;
  primarySinuses.erase(primarySinuses.begin() + 4, primarySinuses.begin() + 6);
  primaryTips.erase(primaryTips.begin() + 3, primaryTips.begin() + 5);
  Stack& document = stack.get();
  EXPECT_TRUE(samePoints(modelPoints(document, 0, "Primary Distal Sinus"),
                         {sinuses[3], sinuses[4], sinuses[5], sinuses[6]}));
  EXPECT_TRUE(samePoints(modelPoints(document, 0, "Primary Distal Peak"), {tips[3], tips[4]}));
  EXPECT_TRUE(samePoints(modelPoints(document, 0, "Primary Sinus"), primarySinuses));
  EXPECT_TRUE(samePoints(modelPoints(document, 0, "Primary Peak"), primaryTips));
  EXPECT_TRUE(modelPoints(document, 0, "Secondary Sinus").empty());

  // A second run folds the distal teeth back first and finds them again.
  EXPECT_EQ(rank(stack.get(), 140, true), (QStringList{" | Hierarchy process is complete"}));
  EXPECT_TRUE(samePoints(modelPoints(document, 0, "Primary Distal Peak"), {tips[3], tips[4]}));
  EXPECT_TRUE(samePoints(modelPoints(document, 0, "Primary Sinus"), primarySinuses));
}
