#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "core/valueerror.h"
#include "plugin/leafhierarchybuilding.h"
#include "tests/common/testing.h"
#include "tests/plugin/landmark_testing.h"

namespace {

using Rows = std::vector<std::pair<int, int>>;
using Status = std::vector<std::vector<int>>;
using Builder = LeafHierarchyBuilding<float>;
using Node = HierarchyTreeNode<float>;

enum {
  Petiole = Builder::PetioleType,
  Apex = Builder::ApexType,
  Sinus = Builder::SinusType,
  Tip = Builder::TipType
};

// A closed polygon of positive area: vertices 0 .. 20 along the bottom at x = 10 i (y given per
// vertex, 0 elsewhere; the blade lies above), vertices 21 .. 39 back along the top at y = 100.
// With the apex at vertex 0 and the junctions at 20 and 21, the forward half is the bottom
// edge, walked towards increasing x, and the backward half the top edge.
Vertices<float> blade(const std::map<int, float>& depths = {}) {
  Vertices<float> v(2, 40, 0, 0);
  for (int i = 0; i < 40; ++i) {
    v[i][0] = float(i <= 20 ? 10 * i : 10 * (40 - i));
    v[i][1] = i <= 20 ? (depths.count(i) ? depths.at(i) : 0.0f) : 100.0f;
  }
  return v;
}

Matrix<int> segmentation(const Rows& rows) {
  Matrix<int> m(int(rows.size()), 2);
  for (int r = 0; r < int(rows.size()); ++r) {
    m(r, 0) = rows[r].first;
    m(r, 1) = rows[r].second;
  }
  return m;
}

Rows rowsOf(const Matrix<int>& m) {
  Rows rows;
  for (int r = 0; r < m.getSize1(); ++r) rows.emplace_back(m(r, 0), m(r, 1));
  return rows;
}

std::vector<std::vector<int>> halfRows(const Matrix<int>& half) {
  std::vector<std::vector<int>> rows;
  for (int r = 0; r < half.getSize1(); ++r) rows.push_back({half(r, 0), half(r, 1), half(r, 2)});
  return rows;
}

// The curve indices and depths of a node's children.
std::vector<std::pair<int, int>> children(const Node& node) {
  std::vector<std::pair<int, int>> list;
  for (const Node* child : node.getChildren())
    list.emplace_back(child->getCurveIdx(), child->getDepth());
  return list;
}

struct Ranked {
  Rows segmentation;
  Status status;
};

// The landmarks of the bottom edge between the apex at 0 and the junctions at 20 and 21.
Ranked rank(const Vertices<float>& contour, const Rows& landmarks, Node& backward, Node& forward,
            float limit = 2.3561945f) {
  Rows rows = {{0, Apex}, {20, Petiole}, {21, Petiole}};
  rows.insert(rows.end(), landmarks.begin(), landmarks.end());
  Builder builder;
  builder.setCurve(contour);
  builder.setLeafSegmentation(segmentation(rows));
  builder.setLimitAngle(limit);
  builder.updateHierarchy(backward, forward);
  return {rowsOf(builder.getLeafSegmentation()), builder.getStatus()};
}

template <class T>
std::pair<Rows, Status> rankAs(const Vertices<float>& contour, const Matrix<int>& rows) {
  LeafHierarchyBuilding<T> builder;
  builder.setCurve(contour);
  builder.setLeafSegmentation(rows);
  HierarchyTreeNode<T> a, b;
  builder.updateHierarchy(a, b);
  return {rowsOf(builder.getLeafSegmentation()), builder.getStatus()};
}

}  // namespace

TEST(HierarchyTreeNode, ChildrenComeOneLevelDeeperInInsertionOrder) {
  Node root;
  root.setDepth(2);
  Node* split = root.addChild(-1);
  root.addChild(7);
  split->addChild(3);
  EXPECT_EQ(children(root), (std::vector<std::pair<int, int>>{{-1, 3}, {7, 3}}));
  EXPECT_EQ(children(*split), (std::vector<std::pair<int, int>>{{3, 4}}));
  EXPECT_TRUE(Node().getChildren().empty());
}

TEST(LeafHierarchyBuilding, KeepsItsSegmentationSortedAndFindsTheApex) {
  Builder builder;
  EXPECT_FLOAT_EQ(builder.getLimitAngle(), float(3 * M_PI / 4));
  EXPECT_EQ(builder.findApexIdx(), 0) << "no apex row";
  builder.setLeafSegmentation(segmentation({{14, Tip}, {20, Petiole}, {7, Apex}, {2, Sinus}}));
  EXPECT_EQ(rowsOf(builder.getLeafSegmentation()),
            (Rows{{2, Sinus}, {7, Apex}, {14, Tip}, {20, Petiole}}));
  EXPECT_EQ(builder.findApexIdx(), 7);
}

TEST(LeafHierarchyBuilding, HalvesAreWalkedFromTheApexToAJunction) {
  Builder builder;
  builder.setCurve(blade());
  // The apex at 30, a junction at 18 and one at 12 that only the forward walk meets, a tip at 15
  // that no walk reaches.
  builder.setLeafSegmentation(segmentation({{30, Apex},
                                            {5, Sinus},
                                            {18, Petiole},
                                            {33, Tip},
                                            {37, Sinus},
                                            {19, Tip},
                                            {26, Sinus},
                                            {15, Tip},
                                            {12, Petiole}}));
  Matrix<int> backward, forward;
  builder.separateHalfLeaves(backward, forward);
  // Sorted rows: 0 (5), 1 (12), 2 (15), 3 (18), 4 (19), 5 (26), 6 (30, apex), 7 (33), 8 (37).
  EXPECT_EQ(halfRows(backward), (std::vector<std::vector<int>>{{26, Sinus, 5}, {19, Tip, 4}}));
  EXPECT_EQ(halfRows(forward),
            (std::vector<std::vector<int>>{{33, Tip, 7}, {37, Sinus, 8}, {5, Sinus, 0}}));
}

TEST(LeafHierarchyBuilding, APositionGivesItsFirstRowAndAJunctionThereStillEndsTheWalk) {
  // Two rows at 5 and a sinus and a junction at 18: which comes first depends on the unstable
  // sort of the segmentation, so the expectation follows the order the builder holds.
  Builder builder;
  builder.setCurve(blade());
  builder.setLeafSegmentation(
      segmentation({{30, Apex}, {5, Sinus}, {5, Tip}, {18, Sinus}, {18, Petiole}, {12, Petiole}}));
  const Rows sorted = rowsOf(builder.getLeafSegmentation());
  Matrix<int> backward, forward;
  builder.separateHalfLeaves(backward, forward);
  std::vector<std::vector<int>> expectedBackward, expectedForward;
  if (sorted[3].second == Sinus) expectedBackward.push_back({18, Sinus, 3});
  expectedForward.push_back({5, sorted[0].second, 0});
  EXPECT_EQ(halfRows(backward), expectedBackward);
  EXPECT_EQ(halfRows(forward), expectedForward);
}

TEST(LeafHierarchyBuilding, AWalkWithoutAJunctionEndsAfterOneTurnWithAnError) {
  Builder builder;
  builder.setCurve(blade());
  builder.setLeafSegmentation(segmentation({{0, Apex}, {5, Sinus}, {12, Tip}}));
  Matrix<int> backward, forward;
  expectError<ValueError>(
      [&] { builder.separateHalfLeaves(backward, forward); },
      "The leaf segmentation has no petiole junction to end the walk from the apex",
      "void LeafHierarchyBuilding<float>::separateHalfLeaves(Matrix<int>&, Matrix<int>&) const");
  Node a, b;
  EXPECT_THROW(builder.updateHierarchy(a, b), ValueError);
}

TEST(LeafHierarchyBuilding, ExtremeSinusesAreTheFirstAndLastOfAHalf) {
  const Builder builder;
  const auto half = [](const Rows& rows) {
    Matrix<int> m(int(rows.size()), 3);
    for (int r = 0; r < int(rows.size()); ++r)
      m(r, 0) = rows[r].first, m(r, 1) = rows[r].second, m(r, 2) = r;
    return m;
  };
  EXPECT_EQ(
      builder.findExtremeSinusesIds(half({{1, Tip}, {2, Sinus}, {3, Tip}, {4, Sinus}, {5, Tip}})),
      (std::vector<int>{1, 3}));
  EXPECT_EQ(builder.findExtremeSinusesIds(half({{1, Tip}, {2, Sinus}})), (std::vector<int>{1, 1}));
  EXPECT_TRUE(builder.findExtremeSinusesIds(half({{1, Tip}})).empty());
  EXPECT_TRUE(builder.findExtremeSinusesIds(Matrix<int>(0, 3)).empty());
}

TEST(LeafHierarchyBuilding, SubCurvesAreTheShorterArcOnAPoolOfTheirOwn) {
  const Builder builder;
  const Vertices<float> square = [] {
    const Points outline = rectangle(10, 10);
    Vertices<float> v(2, int(outline.size()), 0, 0);
    for (int k = 0; k < int(outline.size()); ++k)
      v[k][0] = float(outline[k].first), v[k][1] = float(outline[k].second);
    return v;
  }();
  Curve<float> direct = builder.computeSubCurve(square, 12, 5);
  EXPECT_TRUE(direct.isClosed());
  EXPECT_EQ(pointsOf(direct),
            (Points{{5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}, {10, 1}, {10, 2}}));
  direct[0][0] = 99;
  EXPECT_EQ(square[5][0], 5.0f) << "the arc's vertices are copies";

  EXPECT_EQ(
      pointsOf(builder.computeSubCurve(square, 2, 33)),
      (Points{{0, 7}, {0, 6}, {0, 5}, {0, 4}, {0, 3}, {0, 2}, {0, 1}, {0, 0}, {1, 0}, {2, 0}}));
  // Equal halves of the square: the direct arc.
  const Curve<float> half = builder.computeSubCurve(square, 0, 20);
  EXPECT_EQ(half.getNumVertices(), 21);
  EXPECT_EQ(pointsOf(half).back(), (std::pair{10, 10}));
}

TEST(LeafHierarchyBuilding, MotherTeethAreasAreSignedShoelaceAreas) {
  const Builder builder;
  const Points outline = rectangle(10, 10);
  Vertices<float> square(2, int(outline.size()), 0, 0);
  for (int k = 0; k < int(outline.size()); ++k)
    square[k][0] = float(outline[k].first), square[k][1] = float(outline[k].second);
  // (0, 0) .. (10, 0) closed through (5, 10): a triangle of 50; (10, 0) .. (10, 10) .. (5, 10)
  // closed through (0, 0): the quadrilateral (10, 0), (10, 10), (5, 10), (0, 0) of 75.
  EXPECT_EQ(builder.computeMotherTeethArea(square, 0, 10, 25), (std::pair{50.0f, 75.0f}));
  EXPECT_EQ(builder.computeMotherTeethArea(square, 25, 10, 0), (std::pair{75.0f, 50.0f}));
  // A one-vertex arc and a further vertex make no polygon.
  EXPECT_EQ(builder.computeMotherTeethArea(square, 3, 3, 3).first, 0.0f);
}

TEST(LeafHierarchyBuilding, ASinusBeyondTheLimitSplitsAPrimaryStretch) {
  // The sinus at 10 lies 20 below the chord of the sinuses at 2 and 18: 180 - 2 atan(1 / 4)
  // degrees, about 151.9, above the limit of 135.
  Node backward, forward;
  const Ranked r =
      rank(blade({{10, -20}}), {{2, Sinus}, {6, Tip}, {10, Sinus}, {14, Tip}, {18, Sinus}},
           backward, forward);
  // Rows: 0 apex, 1 (2), 2 (6), 3 (10), 4 (14), 5 (18), 6 and 7 the junctions.
  EXPECT_EQ(r.status, (Status{{}, {1}, {}, {1}, {}, {1}, {}, {}}));
  EXPECT_EQ(r.segmentation[2].second, 3);
  EXPECT_EQ(r.segmentation[4].second, 3);
  EXPECT_EQ(children(forward), (std::vector<std::pair<int, int>>{{2, 1}, {4, 1}}));
  EXPECT_TRUE(backward.getChildren().empty());
  EXPECT_EQ(backward.getDepth(), 0);
}

TEST(LeafHierarchyBuilding, ASinusWithinTheLimitSplitsOffTheSmallerPartAsASecondaryTooth) {
  // The sinus at 10 lies 80 below the chord: a right angle. The tips at 6 and 14 stand out 100
  // and 85: the part from 2 to 10 is the larger (4600 against 4450 with the shared triangle).
  struct Case {
    float tip6, tip14;
    Status status;
    int type6, type14;
    std::vector<std::pair<int, int>> rootChildren, splitChildren;
  };
  const Case cases[] = {
      {-100, -85, {{}, {1}, {}, {2}, {}, {1, 2}, {}, {}}, 3, 4, {{-1, 1}, {2, 1}}, {{4, 2}}},
      {-85, -100, {{}, {1, 2}, {}, {2}, {}, {1}, {}, {}}, 4, 3, {{-1, 1}, {4, 1}}, {{2, 2}}},
      // Equal parts: the first one is the subordinate.
      {-100, -100, {{}, {1, 2}, {}, {2}, {}, {1}, {}, {}}, 4, 3, {{-1, 1}, {4, 1}}, {{2, 2}}},
  };
  for (const Case& c : cases) {
    Node backward, forward;
    testing::internal::CaptureStdout();
    const Ranked r =
        rank(blade({{6, c.tip6}, {10, -80}, {14, c.tip14}}),
             {{2, Sinus}, {6, Tip}, {10, Sinus}, {14, Tip}, {18, Sinus}}, backward, forward);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "############### pointe secondaire ###############\n");
    EXPECT_EQ(r.status, c.status) << c.tip6 << " " << c.tip14;
    EXPECT_EQ(r.segmentation[2].second, c.type6);
    EXPECT_EQ(r.segmentation[4].second, c.type14);
    EXPECT_EQ(children(forward), c.rootChildren);
    EXPECT_EQ(children(*forward.getChildren()[0]), c.splitChildren);
  }
}

TEST(LeafHierarchyBuilding, AnAngleEqualToTheLimitIsASecondarySplit) {
  // A right angle at the sinus: acos(0) exactly.
  const float right = std::acos(0.0f);
  for (const auto& [limit, secondary] :
       {std::pair{right, true}, std::pair{std::nextafter(right, 0.0f), false}}) {
    Node backward, forward;
    testing::internal::CaptureStdout();
    const Ranked r =
        rank(blade({{10, -80}}), {{2, Sinus}, {6, Tip}, {10, Sinus}, {14, Tip}, {18, Sinus}},
             backward, forward, limit);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(r.status[3], (std::vector<int>{secondary ? 2 : 1})) << limit;
  }
}

TEST(LeafHierarchyBuilding, OfTwoEqualAnglesTheCandidateNearerTheStretchStartWins) {
  // Sinuses at 7 and 13 mirror each other about the middle of the stretch from 2 to 18, both at
  // about 163.5 degrees there; with a limit of 165 the first split is secondary. The forward
  // half starts at 2, so 7 wins: the part from 2 to 7 (600 with the shared triangle, against
  // 400) keeps the first order and the sinus at 13, at about 168.7 degrees, splits the
  // subordinate part. Had 13 won, the tip at 16 would be the primary one.
  Node backward, forward;
  testing::internal::CaptureStdout();
  const Ranked r =
      rank(blade({{7, -10}, {13, -10}}),
           {{2, Sinus}, {5, Tip}, {7, Sinus}, {10, Tip}, {13, Sinus}, {16, Tip}, {18, Sinus}},
           backward, forward, float(165 * M_PI / 180));
  testing::internal::GetCapturedStdout();
  // Rows: 0 apex, 1 (2), 2 (5), 3 (7), 4 (10), 5 (13), 6 (16), 7 (18), 8 and 9 the junctions.
  EXPECT_EQ(r.segmentation[2].second, 3);
  EXPECT_EQ(r.segmentation[4].second, 4);
  EXPECT_EQ(r.segmentation[6].second, 4);
  EXPECT_EQ(r.status[7], (std::vector<int>{1, 2}));
}

TEST(LeafHierarchyBuilding, HalvesWithOneOrNoSinusRankNothingBesideIt) {
  // A single sinus on the forward half, tips on either side of it; nothing on the top.
  Node backward, forward;
  const Ranked r = rank(blade(), {{4, Tip}, {9, Sinus}, {15, Tip}}, backward, forward);
  EXPECT_EQ(r.status, (Status{{}, {}, {1, 1}, {}, {}, {}}));
  EXPECT_EQ(r.segmentation[1].second, Tip) << "tips beyond the extreme sinuses keep their type";
  EXPECT_EQ(r.segmentation[3].second, Tip);
  EXPECT_TRUE(forward.getChildren().empty());
}

TEST(LeafHierarchyBuilding, TheBackwardHalfMeasuresItsAnglesTheOtherWayRound) {
  // On the top edge, walked from x = 10 towards x = 190, the blade lies below: a sinus 80 above
  // the chord stands out at a right angle (a secondary split), one 80 below lies deeper, at
  // 270 degrees (a primary split).
  for (const auto& [offset, order] : {std::pair{80.0f, 2}, std::pair{-80.0f, 1}}) {
    Vertices<float> contour = blade();
    contour[30][1] = 100 + offset;
    Node backward, forward;
    testing::internal::CaptureStdout();
    const Ranked r = rank(contour, {{38, Sinus}, {34, Tip}, {30, Sinus}, {26, Tip}, {22, Sinus}},
                          backward, forward);
    testing::internal::GetCapturedStdout();
    // Rows: 0 apex, 1 and 2 the junctions, 3 (22), 4 (26), 5 (30), 6 (34), 7 (38).
    EXPECT_EQ(r.status[5], (std::vector<int>{order})) << offset;
  }
}

TEST(LeafHierarchyBuilding, AStretchThatCannotBeSplitEndsWithAnErrorInsteadOfRecursingForever) {
  // The only candidate sits on the stretch's first sinus: no angle, no winner, and the split
  // would start over on the same stretch.
  Vertices<float> contour = blade();
  contour[10][0] = contour[2][0];
  Node backward, forward;
  testing::internal::CaptureStdout();
  expectError<ValueError>(
      [&] {
        rank(contour, {{2, Sinus}, {6, Tip}, {10, Sinus}, {14, Tip}, {18, Sinus}}, backward,
             forward);
      },
      "The teeth between contour indices 2 and 18 cannot be ranked: no sinus between them stands "
      "apart from both ends",
      "void LeafHierarchyBuilding<float>::updateHierarchyLoop(Matrix<int>&, int, int, int, "
      "HierarchyTreeNode<float>&, "
      "bool)");
  EXPECT_NE(testing::internal::GetCapturedStdout(), "");
}

TEST(LeafHierarchyBuilding, EveryElementTypeRanksAlike) {
  const Vertices<float> contour = blade({{6, -100}, {10, -80}, {14, -85}});
  const Matrix<int> rows = segmentation({{0, Apex},
                                         {20, Petiole},
                                         {21, Petiole},
                                         {2, Sinus},
                                         {6, Tip},
                                         {10, Sinus},
                                         {14, Tip},
                                         {18, Sinus}});
  testing::internal::CaptureStdout();
  const auto reference = rankAs<float>(contour, rows);
  EXPECT_EQ(rankAs<int>(contour, rows), reference);
  EXPECT_EQ(rankAs<double>(contour, rows), reference);
  EXPECT_EQ(rankAs<long double>(contour, rows), reference);
  testing::internal::GetCapturedStdout();
}
