/*
 * Checks that the flat hierarchy gathers the sinuses and tips of each slice into the primary
 * models again. One test first runs the recursive process to fill the secondary and distal models,
 * then flattens the stack and compares it with the drawn leaves. The other misplaces a tip on one
 * slice and expects the whole stack to keep its models. Both go through flatten, which must know
 * beforehand how many message boxes to answer.
 */
#include <gtest/gtest.h>

#include <QProgressBar>
#include <QSignalSpy>

#include "plugin/hierarchyarabidoprocess.h"
#include "plugin/nohierarchyprocess.h"
#include "stack/modelitem.h"
#include "stack/stack.h"
#include "tests/plugin/hierarchy_testing.h"
#include "tests/plugin/plugin_testing.h"

namespace {

using Kind = LeafLandmark::Kind;

// Runs the flat hierarchy, answering the boxes it shows.
QStringList flatten(ZRNStack& stack, int boxes, QProgressBar* bar = nullptr) {
  NoHierarchyProcess process;
  process.setStack(stack);
  if (bar) process.setProgressBar(*bar);
  ModalAnswers answers;
  // A modal box holds up run() until it is closed, so one answer per expected box is queued
  // beforehand.
  for (int k = 0; k < boxes; ++k) answers.clickMessageBox("OK");
  process.run();
  return answers.messages();
}

}  // namespace

TEST(HierarchyFlat, FoldsAnEarlierHierarchyBackIntoPrimaryTeeth) {
  DrawnStack drawn(true);
  {
    HierarchyArabidoProcess recursive;
    recursive.setStack(drawn.stack.get());
    recursive.setLimitAngle(140);
    recursive.setEnableDistalTeeth(true);
    ModalAnswers answers;
    answers.clickMessageBox("OK");
    testing::internal::CaptureStdout();
    recursive.run();
    testing::internal::GetCapturedStdout();
  }
  Stack& stack = drawn.stack.get();
  // Without secondary and distal points to begin with, the checks below could pass although
  // nothing was folded back.
  ASSERT_FALSE(modelPoints(stack, 0, "Secondary Peak").empty());
  ASSERT_FALSE(modelPoints(stack, 0, "Primary Distal Peak").empty());

  QProgressBar bar;
  bar.setRange(0, 100);
  QSignalSpy progress(&bar, &QProgressBar::valueChanged);
  EXPECT_EQ(flatten(drawn.stack.get(), 1, &bar),
            (QStringList{" | No Hierarchy process is complete"}));
  QList<int> values;
  for (const QList<QVariant>& change : progress) values << change.at(0).toInt();
  // Three slices advance the bar by thirds, cut to whole numbers: 100/3 gives 33, 200/3 gives 66,
  // 300/3 gives 100.
  EXPECT_EQ(values, (QList<int>{33, 66, 100}));
  // QProgressBar::reset() sets one less than the minimum, here 0 - 1, and emits no valueChanged,
  // so the list above ends at 100.
  EXPECT_EQ(bar.value(), -1);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(
        samePoints(modelPoints(stack, i, "Primary Sinus"), drawn.leaves[i].landmarks(Kind::Sinus)));
    EXPECT_TRUE(
        samePoints(modelPoints(stack, i, "Primary Peak"), drawn.leaves[i].landmarks(Kind::Tip)));
  }
  for (const char* name : {"Secondary Sinus", "Secondary Peak", "Smooth Blade"}) {
    // These models stay in the stack without items, whereas the distal models below are gone
    // altogether.
    ASSERT_GE(stack.findModel(name), 0) << name;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lastItem(stack, i, name), nullptr) << name;
  }
  EXPECT_LT(stack.findModel("Primary Distal Sinus"), 0);
  EXPECT_LT(stack.findModel("Primary Distal Peak"), 0);
}

TEST(HierarchyFlat, ABadSliceIsNamedAloneAndNoModelChanges) {
  // The second leaf's first tip moved past the sinus above it.
  DrawnStack drawn(false);
  Stack& stack = drawn.stack.get();
  const Points moved = drawn.leaves[1].misplaceFirstTip(stack, 1);
  // Taken before the run, so that a model removed and added again at another position would show.
  const int sinusModel = stack.findModel("Primary Sinus"),
            tipModel = stack.findModel("Primary Peak");

  EXPECT_EQ(flatten(drawn.stack.get(), 2),
            (QStringList{" | " + QString::fromStdString(misplacedTipMessage("leaf_2")),
                         " | No Hierarchy process is complete"}));
  EXPECT_EQ(stack.findModel("Primary Sinus"), sinusModel);
  EXPECT_EQ(stack.findModel("Primary Peak"), tipModel);
  EXPECT_LT(stack.findModel("Secondary Sinus"), 0) << "no model is rebuilt";
  EXPECT_EQ(modelPoints(stack, 1, "Primary Peak"), moved);
}
