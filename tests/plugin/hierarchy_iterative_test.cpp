#include <gtest/gtest.h>

#include <QProgressBar>
#include <cmath>

#include "plugin/hierarchyiterativeprocess.h"
#include "stack/modelitem.h"
#include "stack/stack.h"
#include "tests/plugin/hierarchy_testing.h"
#include "tests/plugin/plugin_testing.h"

namespace {

using Kind = LeafLandmark::Kind;

QStringList rank(ZRNStack& stack, float tolerance, QProgressBar* bar = nullptr) {
  HierarchyIterativeProcess process;
  process.setStack(stack);
  process.setTolerance(tolerance);
  if (bar) process.setProgressBar(*bar);
  ModalAnswers answers;
  answers.clickMessageBox("OK");
  process.run();
  return answers.messages();
}

Vector<float> point(float x, float y) {
  Vector<float> p(2);
  p[0] = x;
  p[1] = y;
  return p;
}

// A sinus matrix of the polygon angles (row 0) and smooth angles (row 1), all primary.
Matrix<float> sinusMatrix(const std::vector<float>& polygon, const std::vector<float>& smooth) {
  const int m = int(polygon.size());
  Matrix<float> sinuses(4, m);
  for (int t = 0; t < m; ++t) {
    sinuses(0, t) = polygon[t];
    sinuses(1, t) = smooth[t];
    sinuses(2, t) = polygon[t] - smooth[t];
    sinuses(3, t) = 1;
  }
  return sinuses;
}

std::vector<int> statusOf(const Matrix<float>& sinuses) {
  std::vector<int> status;
  for (int t = 0; t < sinuses.getSize2(); ++t) status.push_back(int(sinuses(3, t)));
  return status;
}

}  // namespace

TEST(HierarchyIterative, RanksDrawnPrimaryAndSecondaryTeethAsDrawn) {
  DrawnStack drawn(true);
  QProgressBar bar;
  bar.setRange(0, 100);
  EXPECT_EQ(rank(drawn.stack.get(), 0.2f, &bar), (QStringList{" | Hierarchy process is complete"}));
  EXPECT_EQ(bar.value(), -1);
  Stack& stack = drawn.stack.get();
  for (int i = 0; i < 3; ++i) {
    const DrawnLeaf& leaf = drawn.leaves[i];
    SCOPED_TRACE(i);
    EXPECT_TRUE(samePoints(modelPoints(stack, i, "Primary Sinus"), leaf.landmarks(Kind::Sinus, 1)));
    EXPECT_TRUE(
        samePoints(modelPoints(stack, i, "Secondary Sinus"), leaf.landmarks(Kind::Sinus, 2)));
    EXPECT_TRUE(samePoints(modelPoints(stack, i, "Primary Peak"), leaf.landmarks(Kind::Tip, 1)));
    EXPECT_TRUE(samePoints(modelPoints(stack, i, "Secondary Peak"), leaf.landmarks(Kind::Tip, 2)));
  }
  EXPECT_TRUE(modelPoints(stack, 0, "Smooth Blade").empty()) << "the smooth blade stays in memory";
}

TEST(HierarchyIterative, PrimaryTeethAloneStayPrimaryAndTheirTipItemUntouched) {
  DrawnStack drawn(false);
  // Between its primary neighbours a primary sinus follows the bend of the blade, a few degrees
  // from the smoothed blade's angle: none comes near the 20 per cent.
  EXPECT_EQ(rank(drawn.stack.get(), 0.2f), (QStringList{" | Hierarchy process is complete"}));
  Stack& stack = drawn.stack.get();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(
        samePoints(modelPoints(stack, i, "Primary Sinus"), drawn.leaves[i].landmarks(Kind::Sinus)));
    EXPECT_TRUE(
        samePoints(modelPoints(stack, i, "Primary Peak"), drawn.leaves[i].landmarks(Kind::Tip)));
    EXPECT_TRUE(modelPoints(stack, i, "Secondary Sinus").empty());
    EXPECT_TRUE(modelPoints(stack, i, "Secondary Peak").empty());
  }
}

TEST(HierarchyIterative, RaisingTheStringencyDemotesFewer) {
  // At 0.5 a sinus must open below half the smoothed blade's angle of about 178 degrees; the
  // secondary sinuses of these leaves open wider, at about 95 to 130 degrees.
  DrawnStack drawn(true);
  rank(drawn.stack.get(), 0.5f);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(samePoints(modelPoints(drawn.stack.get(), i, "Primary Sinus"),
                           drawn.leaves[i].landmarks(Kind::Sinus)));
    EXPECT_TRUE(modelPoints(drawn.stack.get(), i, "Secondary Sinus").empty());
  }
}

TEST(HierarchyIterative, AnglesAtASinusOpenBelowOrAbove180) {
  struct Case {
    Vector<float> p, q, r;
    float degrees;
  };
  // The contour has positive area, so the margin turns left (counterclockwise with y up) from
  // q through p to r where it bulges out: there the angle is below 180.
  const Case cases[] = {
      {point(0, 0), point(-1, 0), point(1, 0), 180},   // straight on
      {point(0, 0), point(-1, 0), point(0, 1), 90},    // a left turn: convex
      {point(0, 0), point(-1, 0), point(-1, 1), 45},   // a sharp left turn
      {point(0, 0), point(-1, 0), point(0, -1), 270},  // a right turn: a notch
  };
  for (const Case& c : cases)
    EXPECT_NEAR(HierarchyIterativeProcess::calculCurvature(c.p, c.q, c.r), c.degrees, 1e-4)
        << c.degrees;
}

TEST(HierarchyIterative, DemotesTheMostDeviatingCandidateOnly) {
  HierarchyIterativeProcess process;
  process.setTolerance(0.3f);
  struct Case {
    std::vector<float> polygon;
    int last;
    std::vector<int> status;
  };
  // Smooth angles 180: a candidate lies below 126 degrees. Positions 0 and m - 1 and those
  // beside the apex (last, last + 1) are never candidates.
  const Case cases[] = {
      {{100, 120, 127, 180, 180, 100}, 3, {1, 0, 1, 1, 1, 1}},
      {{180, 126, 125.9f, 180, 180, 180}, 3, {1, 1, 0, 1, 1, 1}},
      // Two equal differences: the lower position.
      {{180, 110, 180, 180, 180, 110, 180}, 3, {1, 0, 1, 1, 1, 1, 1}},
      {{180, 180, 100, 100, 180, 180}, 2, {1, 1, 1, 1, 1, 1}},
      {{90, 90}, 0, {1, 1}},
  };
  for (const Case& c : cases) {
    Matrix<float> sinuses = sinusMatrix(c.polygon, std::vector<float>(c.polygon.size(), 180));
    if (c.polygon.size() >= 3) process.removeSecondarySinus(sinuses, c.last);
    EXPECT_EQ(statusOf(sinuses), c.status);
  }
  Matrix<float> demoted = sinusMatrix({180, 100, 180, 180, 180}, std::vector<float>(5, 180));
  demoted(3, 1) = 0;
  process.removeSecondarySinus(demoted, 2);
  EXPECT_EQ(statusOf(demoted), (std::vector<int>{1, 0, 1, 1, 1}))
      << "a demoted sinus is no candidate again";
}

TEST(HierarchyIterative, PrimaryNeighboursSkipDemotedSinuses) {
  Matrix<float> sinuses = sinusMatrix({1, 1, 1, 1, 1}, {1, 1, 1, 1, 1});
  sinuses(3, 1) = 0;
  sinuses(3, 2) = 0;
  EXPECT_EQ(HierarchyIterativeProcess::previousSinus(sinuses, 3), 0);
  EXPECT_EQ(HierarchyIterativeProcess::nextSinus(sinuses, 0), 3);
  EXPECT_EQ(HierarchyIterativeProcess::nextSinus(sinuses, 4), -1);
  EXPECT_EQ(HierarchyIterativeProcess::previousSinus(sinuses, 0), -1);
}

TEST(HierarchyIterative, AContourWithoutLengthIsLeftAlone) {
  LandmarkStack stack(1);
  stack.addItem(0, "Contour", Points(100, {5, 5}));
  stack.addItem(0, "Petiole", {{5, 5}, {5, 5}});
  stack.addItem(0, "Apex", {{5, 5}});
  ModelItem& sinuses = stack.addItem(0, "Primary Sinus", {{5, 5}, {5, 5}, {5, 5}});
  ModelItem& tips = stack.addItem(0, "Primary Peak", {{5, 5}, {5, 5}});
  HierarchyIterativeProcess process;
  process.setStack(stack.get());
  process.setTolerance(0.3f);
  process.process(0);
  EXPECT_EQ(pointsOf(sinuses).size(), 3u);
  EXPECT_EQ(pointsOf(tips).size(), 2u);
}
