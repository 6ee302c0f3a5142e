/*
 * Checks the operations that build new curves: joining two, splitting one at edge numbers or at
 * its crossings with another, and making a square. Results are compared as vertex rows, since the
 * vertex order carries the meaning. The getServer() checks make sure that joined curves and pieces
 * have a vertex pool other than their source's.
 */
#include <gtest/gtest.h>

#include "core/sizeerror.h"
#include "geometry/curve.h"
#include "tests/common/testing.h"
#include "tests/geometry/curves_testing.h"

namespace {

TEST(CurveJoin, BridgesTheClosestVerticesBothWays) {
  const Curve<int> big = curveOf<int>({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  const Curve<int> small = curveOf<int>({{5, 1}, {6, 1}, {6, 2}, {5, 2}}, true);
  const Curve<int> joined = big.join(small);
  EXPECT_TRUE(joined.isClosed());
  // The closest pair is (4, 0) and (5, 1). The walk goes around the small curve from there, then
  // repeats both bridge vertices to get back, giving 4 + 4 + 2 = 10 vertices.
  EXPECT_EQ(verticesOf(joined), (Rows<int>{{0, 0}, {4, 0}, {5, 1}, {6, 1}, {6, 2}, {5, 2},
                                           {5, 1}, {4, 0}, {4, 4}, {0, 4}}));
  EXPECT_NE(joined.getServer(), big.getServer());
  expectError<SizeError>([&] { big.join(Curve<int>()); }, "A vertex set is empty",
                         "void Vertices<T>::closestPoints(const Vertices&,int&,int&) const");
}

TEST(CurveSplit, PairsCutStretchesOutOfTheRest) {
  const Curve<float> square = unitSquare<float>();
  // Edge i starts at vertex i. The pair 1, 3 takes vertices 2 and 3 out of the rest, which comes
  // first in the result, while the piece starts at vertex 1 and ends with the last vertex.
  const std::vector<Curve<float>> pieces = square.split(std::vector<int>{1, 3});
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(verticesOf(pieces[0]), (Rows<float>{{0, 0}, {1, 0}}));
  EXPECT_EQ(verticesOf(pieces[1]), (Rows<float>{{1, 0}, {1, 1}, {0, 1}}));
  for (const Curve<float>& piece : pieces) {
    EXPECT_TRUE(piece.isClosed());
    EXPECT_NE(piece.getServer(), square.getServer());
  }
  EXPECT_NE(pieces[0].getServer(), pieces[1].getServer());
  const Curve<float> segment = curveOf<float>({{-1, 0.5f}, {2, 0.5f}}, true);
  // The segment at height 0.5 crosses edges 1 and 3, so this form cuts like the explicit list
  // above.
  const std::vector<Curve<float>> cut = square.split(segment, 0, 1);
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_EQ(verticesOf(cut[1]), verticesOf(pieces[1]));
}

TEST(CurveSplit, EmptyOddAndReversedLists) {
  const Curve<double> hexagon =
      curveOf<double>({{0, 0}, {1, 0}, {2, 1}, {1, 2}, {0, 2}, {-1, 1}}, true);
  // With no edges to cut, the result is one copy that stays open like the source, unlike the
  // closed pieces of a real cut.
  const std::vector<Curve<double>> whole = hexagon.split(std::vector<int>{});
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(verticesOf(whole[0]), verticesOf(hexagon));
  EXPECT_TRUE(whole[0].isOpen());
  EXPECT_NE(whole[0].getServer(), hexagon.getServer());
  // The unpaired 4 is ignored. The pair 0, 2 gives a piece of vertices 0 to 3, and the rest keeps
  // 0, 3, 4 and 5, so the end vertices belong to both.
  const std::vector<Curve<double>> odd = hexagon.split(std::vector<int>{0, 2, 4});
  ASSERT_EQ(odd.size(), 2u);
  EXPECT_EQ(verticesOf(odd[0]), (Rows<double>{{0, 0}, {1, 2}, {0, 2}, {-1, 1}}));
  EXPECT_EQ(verticesOf(odd[1]), (Rows<double>{{0, 0}, {1, 0}, {2, 1}, {1, 2}}));
  // A pair in descending order cuts nothing, and both results keep all six vertices.
  const std::vector<Curve<double>> reversed = hexagon.split(std::vector<int>{3, 1});
  EXPECT_EQ(verticesOf(reversed[0]), verticesOf(hexagon));
  EXPECT_EQ(verticesOf(reversed[1]), verticesOf(hexagon));
  const std::vector<Curve<double>> overlapping = hexagon.split(std::vector<int>{1, 4, 2, 5});
  EXPECT_EQ(verticesOf(overlapping[0]), (Rows<double>{{0, 0}, {1, 0}}));
  EXPECT_EQ(verticesOf(overlapping[2]), (Rows<double>{{2, 1}, {1, 2}, {0, 2}, {-1, 1}}));
}

TEST(CurveSplit, EdgeNumbersOutsideTheCurveAreRefused) {
  const Curve<int> square = unitSquare<int>();
  for (const std::vector<int>& edges : {std::vector<int>{1, 4}, std::vector<int>{-1, 2}})
    expectError<SizeError>([&] { square.split(edges); }, "Edge number out of range",
                           "std::vector<Curve<T> > Curve<T>::split(const std::vector<int>&) const");
  // The 9 has no partner, so it is dropped without a range check.
  EXPECT_EQ(square.split(std::vector<int>{1, 3, 9}).size(), 2u);
}

TEST(CurveSquare, CounterclockwiseFromItsCorner) {
  const Curve<long double> square = Curve<long double>::square(1, 2, 3);
  EXPECT_EQ(verticesOf(square), (Rows<long double>{{1, 2}, {4, 2}, {4, 5}, {1, 5}}));
  EXPECT_TRUE(square.isClosed());
  EXPECT_EQ(square.getSpace(), 2);
  // Twice the area of a side of 3 is 18, positive because the vertices run counterclockwise.
  EXPECT_EQ(square.twiceArea(0, 1), 18);
  EXPECT_EQ(Curve<int>::square(-1, -1, 2).projectedAreaSign(0, 1), 1);
}

}  // namespace
