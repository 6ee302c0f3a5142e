/*
 * Checks the read-only questions a curve answers: its edges, crossings, closest point, containment
 * and normals. Edge iterators come first because the reference scans are built on them:
 * allPairsIndexes() and allPairsSelfIntersects() test edge against edge, and the random curves
 * compare the library's answers with theirs. Curves are closed unless built with a true flag, and
 * many expectations turn on that difference. Int curves get tests of their own where their results
 * or refusals differ from the floating-point ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <typeinfo>

#include "core/sizeerror.h"
#include "core/typeerror.h"
#include "geometry/curve.h"
#include "geometry/edge.h"
#include "tests/common/testing.h"
#include "tests/geometry/curves_testing.h"

namespace {

// edgeIterator() hands over an iterator that the caller must delete, so the walk owns it through a
// smart pointer.
template <class T>
using Walk = std::unique_ptr<ConcreteEdgeIterator<T>>;

template <class T>
Rows<int> edgeSlots(const Curve<T>& curve) {
  Rows<int> result;
  // The condition fetches the current edge anew in each round, and a null pointer ends the walk.
  // The edge belongs to the iterator and is not deleted here.
  for (Walk<T> it(curve.edgeIterator()); Edge<T>* e = it->current(); (*it)++)
    result.push_back({e->getIndex(0), e->getIndex(1)});
  return result;
}

TEST(CurveEdges, ClosedCurvesAddTheClosingEdge) {
  EXPECT_EQ(edgeSlots(unitSquare<float>()), (Rows<int>{{0, 1}, {1, 2}, {2, 3}, {3, 0}}));
  EXPECT_EQ(edgeSlots(unitSquare<float>(true)), (Rows<int>{{0, 1}, {1, 2}, {2, 3}}));
  // Two vertices on a closed curve give two edges, there and back. A single vertex gives none,
  // closed or open.
  EXPECT_EQ(edgeSlots(curveOf<int>({{0, 0}, {1, 0}})), (Rows<int>{{0, 1}, {1, 0}}));
  EXPECT_TRUE(edgeSlots(curveOf<int>({{0, 0}}, true)).empty());
  EXPECT_TRUE(edgeSlots(curveOf<int>({{0, 0}})).empty());
  EXPECT_EQ(unitSquare<float>().getNumEdges(), 4);
  EXPECT_EQ(unitSquare<float>(true).getNumEdges(), 3);
}

TEST(CurveEdges, TheCurrentEdgeIsOneEdgeOnTheCurvePool) {
  Curve<double> square = unitSquare<double>();
  Walk<double> it(square.edgeIterator());
  // The iterator re-aims one Edge object as it advances. A pointer kept across an increment
  // therefore shows the new edge, and code that needs the old one must save its indexes first.
  Edge<double>* edge = it->current();
  EXPECT_EQ(edge->getServer(), square.getServer());
  EXPECT_TRUE(edge->isOpen());
  (*it)++;
  EXPECT_EQ(it->current(), edge);
  (*edge)[1][0] = 5;
  // After one step the edge runs from vertex 1 to vertex 2, so writing its second end changes
  // vertex 2 of the curve itself.
  EXPECT_EQ(square[2][0], 5);
  it->rewind();
  EXPECT_EQ(it->current()->getIndex(0), 0);
}

TEST(CurveEdges, IteratorsCompareByCurveAndEdgeNumber) {
  Curve<float> square = unitSquare<float>();
  Curve<float>::EdgeIterator first(square);
  Curve<float>::EdgeIterator second(square);
  EXPECT_TRUE(first == second);
  second++;
  EXPECT_TRUE(first != second);
  EXPECT_TRUE(first.isPrevious(second));
  EXPECT_TRUE(second.isNext(first));
  EXPECT_TRUE(second.isAdjacent(first));
  // Moves to edge 3, the closing edge, which counts as the one before edge 0 on a closed curve.
  for (int k = 0; k < 3; ++k) first++;
  Curve<float>::EdgeIterator zero(square);
  EXPECT_EQ(first.getCount(), 3);
  EXPECT_TRUE(first.isPrevious(zero));
  EXPECT_TRUE(zero.isNext(first));
  // A copy is a different curve to the iterators: equal edge numbers neither compare equal nor
  // count as adjacent.
  Curve<float> copy(square);
  EXPECT_FALSE(Curve<float>::EdgeIterator(copy) == zero);
  EXPECT_FALSE(Curve<float>::EdgeIterator(copy).isAdjacent(second));
  // A plain base iterator carries no curve to compare with, so the comparison throws instead of
  // returning false.
  ConcreteEdgeIterator<float> plain;
  EXPECT_THROW((void)(zero == plain), std::bad_cast);
}

// Four vertices give an open curve edges 0 to 2 only. The two steps reach edge 2, and with no
// closing edge it has no successor.
TEST(CurveEdges, TheLastEdgeOfAnOpenCurveDoesNotPrecedeTheFirst) {
  Curve<float> open = unitSquare<float>(true);
  Curve<float>::EdgeIterator last(open);
  last++;
  last++;
  EXPECT_FALSE(last.isPrevious(Curve<float>::EdgeIterator(open)));
}

// The all-pairs scans over the edge walk.
template <class T>
std::vector<int> allPairsIndexes(const Curve<T>& curve, const Curve<T>& other, int a, int b) {
  std::vector<int> result;
  // The outer walk is over curve, so the indexes come out in ascending order, and an edge appears
  // once for each edge of other that it meets. The library's result has to match this order and
  // these repeats, not just the set of edges.
  for (Walk<T> e(curve.edgeIterator()); Edge<T>* edge = e->current(); (*e)++)
    for (Walk<T> f(other.edgeIterator()); Edge<T>* against = f->current(); (*f)++)
      if (edge->projectionIntersects(*against, a, b))
        result.push_back(static_cast<typename Curve<T>::EdgeIterator&>(*e).getCount());
  return result;
}

template <class T>
bool allPairsSelfIntersects(const Curve<T>& curve) {
  // Adjacent edges are skipped because they share a vertex and would report a crossing on an
  // ordinary curve. The inner walk restarts at edge 0, so a pair is tried in both orders.
  for (typename Curve<T>::EdgeIterator e(curve); e.current(); e++)
    for (typename Curve<T>::EdgeIterator f(curve); f.current(); f++)
      if (e != f && !e.isAdjacent(f) && e.current()->projectionIntersects(*f.current(), 0, 1))
        return true;
  return false;
}

TEST(CurveIntersections, FigureEightAndZigzagCrossThemselves) {
  // Edge 0, from (0, 0) to (2, 2), and edge 2, from (2, 0) to (0, 2), cross at (1, 1).
  EXPECT_TRUE(curveOf<float>({{0, 0}, {2, 2}, {2, 0}, {0, 2}}).selfIntersects(0, 1));
  EXPECT_FALSE(curveOf<float>({{0, 0}, {2, 0}, {3, 1}, {2, 2}, {0, 2}}).selfIntersects(0, 1));
  // The last edge drops along x = 2 to y = -1 and so cuts edge 0 at (2, 0). In the next line it
  // stops at y = 1 and stays clear.
  EXPECT_TRUE(curveOf<int>({{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, -1}}, true).selfIntersects(0, 1));
  EXPECT_FALSE(curveOf<int>({{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 1}}, true).selfIntersects(0, 1));
  // An open curve whose last vertex touches its first: those edges are not adjacent.
  EXPECT_TRUE(curveOf<int>({{0, 0}, {4, 0}, {4, 2}, {0, 0}}, true).selfIntersects(0, 1));
  EXPECT_FALSE(curveOf<int>({{0, 0}, {4, 0}, {4, 2}}, true).selfIntersects(0, 1));
}

TEST(CurveIntersections, IndexesListEachEdgeOncePerEdgeItMeets) {
  const Curve<float> segment = curveOf<float>({{-1, 0.5f}, {2, 0.5f}}, true);
  EXPECT_EQ(unitSquare<float>().intersectionIndexes(segment, 0, 1), (std::vector<int>{1, 3}));
  EXPECT_TRUE(unitSquare<float>().intersects(segment, 0, 1));
  const Curve<float> through = curveOf<float>({{-1, 0.5f}, {0.5f, 0.5f}, {0.5f, 2}}, true);
  // The path meets the left side, edge 3, before the top, edge 2, yet the list is sorted by the
  // square's edge numbers.
  EXPECT_EQ(unitSquare<float>().intersectionIndexes(through, 0, 1), (std::vector<int>{2, 3}));
  // The corner (1, 1) lies on edges 1 and 2 of the square and on both edges of the wedge.
  const Curve<float> wedge = curveOf<float>({{2, 0}, {1, 1}, {2, 2}}, true);
  EXPECT_EQ(unitSquare<float>().intersectionIndexes(wedge, 0, 1),
            (std::vector<int>{1, 1, 2, 2}));
  EXPECT_FALSE(unitSquare<float>().intersects(curveOf<float>({{3, 3}, {4, 4}}, true), 0, 1));
}

template <class T>
class CurveSweep : public ::testing::Test {};
using SweepTypes = ::testing::Types<int, float, double>;
TYPED_TEST_SUITE(CurveSweep, SweepTypes);

// Compares the library with the all-pairs scans on curves of varying size and openness. The fixed
// seed makes a failing trial repeatable. Both argument orders and both axis orders are used, so a
// method that favours one curve or one axis would show up.
TYPED_TEST(CurveSweep, AgreesWithTheAllPairsScanOnRandomCurves) {
  using T = TypeParam;
  std::mt19937 random(1402);
  for (int trial = 0; trial < 40; ++trial) {
    const bool open = trial % 3 == 0;
    const Curve<T> first = randomCurve<T>(random, 3 + trial % 11, 50.0, open);
    const Curve<T> second = randomCurve<T>(random, 2 + trial % 7, 20.0 + trial, trial % 2 == 0);
    EXPECT_EQ(first.intersectionIndexes(second, 0, 1), allPairsIndexes(first, second, 0, 1));
    EXPECT_EQ(second.intersectionIndexes(first, 1, 0), allPairsIndexes(second, first, 1, 0));
    EXPECT_EQ(first.intersects(second, 0, 1), !allPairsIndexes(first, second, 0, 1).empty());
    EXPECT_EQ(first.selfIntersects(0, 1), allPairsSelfIntersects(first));
  }
}

TEST(CurveIntersections, EdgesWithCoordinatesThatAreNoNumberMeetNothing) {
  Curve<float> square = unitSquare<float>();
  // Vertex 2 belongs to edges 1 and 2, so both drop out. The segment would otherwise meet edges 1
  // and 3, which leaves 3, and the reference scan has to agree.
  square[2][0] = std::nanf("");
  const Curve<float> segment = curveOf<float>({{-1, 0.5f}, {2, 0.5f}}, true);
  EXPECT_EQ(square.intersectionIndexes(segment, 0, 1), (std::vector<int>{3}));
  EXPECT_EQ(square.intersectionIndexes(segment, 0, 1), allPairsIndexes(square, segment, 0, 1));
}

TEST(CurveClosestPoint, TheNearestEdgePointAndItsDistance) {
  const Curve<float> square = unitSquare<float>();
  Vector<float> q;
  EXPECT_EQ(square.closestPoint(point<float>({0.5f, -1}), q), 1.0f);
  EXPECT_EQ(q[0], 0.5f);
  EXPECT_EQ(q[1], 0.0f);
  // Equidistant from edges 0 and 1: the earlier edge wins.
  EXPECT_FLOAT_EQ(square.closestPoint(point<float>({2, -1}), q), std::sqrt(2.0f));
  EXPECT_EQ(q[0], 1.0f);
  // A single vertex makes no edge, so the result is -1 and the output vector keeps what it held.
  // Callers must check the sign before they use the point.
  Vector<float> untouched = point<float>({4, 4});
  EXPECT_EQ(curveOf<float>({{3, 3}}).closestPoint(point<float>({0, 0}), untouched), -1.0f);
  EXPECT_EQ(untouched[0], 4.0f);
}

TEST(CurveClosestPoint, IntCurvesRefuseOnceThereIsAnEdge) {
  Vector<int> q;
  // The lone vertex returns before any distance is needed. With an edge present, Vector's distance
  // is called and throws for int.
  EXPECT_EQ(curveOf<int>({{3, 3}}).closestPoint(point<int>({0, 0}), q), -1);
  expectError<TypeError>(
      [&] { curveOf<int>({{0, 0}, {2, 0}}).closestPoint(point<int>({1, 1}), q); },
      "Method not available for type 'int'", "int Vector<int>::distance(const Vector&) const");
}

TEST(CurveContainsPoint, FloatSidesCountOnTheLeftAndNotOnTheRight) {
  const Curve<float> square = unitSquare<float>();
  struct Case {
    std::initializer_list<float> p;
    bool inside;
  };
  // On the boundary, the corners count as inside, as does the left side at (0, 0.5), but not the
  // right side at (1, 0.5).
  for (const Case& c : {Case{{0.5f, 0.5f}, true}, Case{{2, 0.5f}, false}, Case{{0, 0}, true},
                        Case{{1, 0}, true}, Case{{1, 1}, true}, Case{{0, 1}, true},
                        Case{{0, 0.5f}, true}, Case{{1, 0.5f}, false}, Case{{-1, 0.5f}, false}})
    EXPECT_EQ(square.contains(point<float>(c.p), 0, 1), c.inside) << c.p.begin()[0];
  // An open curve encloses nothing, even around its middle, and a curve without vertices answers
  // false to the point test instead of throwing.
  EXPECT_FALSE(unitSquare<float>(true).contains(point<float>({0.5f, 0.5f}), 0, 1));
  EXPECT_FALSE(Curve<float>().contains(point<float>({0, 0}), 0, 1));
}

TEST(CurveContainsPoint, IntSidesCountTheOtherWay) {
  const Curve<int> square = curveOf<int>({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  // The sides are the reverse of the float case: x = 0 is outside and x = 10 inside. The corner
  // (0, 10) still counts as inside.
  EXPECT_FALSE(square.contains(point<int>({0, 5}), 0, 1));
  EXPECT_TRUE(square.contains(point<int>({10, 5}), 0, 1));
  EXPECT_TRUE(square.contains(point<int>({5, 5}), 0, 1));
  EXPECT_TRUE(square.contains(point<int>({0, 10}), 0, 1));
  // Far coordinates: the crossing products overflow plain int.
  const Curve<int> far =
      curveOf<int>({{-2000000000, -2000000000}, {2000000000, -2000000000}, {0, 2000000000}});
  // The bottom edge alone spans 4000000000, beyond the int maximum of 2147483647, so even
  // coordinate differences need a wider type. The second point lies within the triangle's range on
  // both axes but outside its slanted side.
  EXPECT_TRUE(far.contains(point<int>({0, 0}), 0, 1));
  EXPECT_FALSE(far.contains(point<int>({1999999999, 1999999999}), 0, 1));
}

TEST(CurveContainsCurve, EveryVertexInsideAndNoCrossing) {
  const Curve<float> square = unitSquare<float>();
  struct Case {
    Curve<float> other;
    bool contained;
  };
  const Case cases[] = {
      {curveOf<float>({{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}}), true},
      {curveOf<float>({{0.5f, 0.25f}, {1.5f, 0.25f}, {1.5f, 0.75f}, {0.5f, 0.75f}}), false},
      {curveOf<float>({{-3, 0.25f}, {-2, 0.25f}, {-2, 0.75f}, {-3, 0.75f}}), false},
      // Wholly to the right, beyond the largest first coordinate.
      {curveOf<float>({{3, 0.25f}, {4, 0.25f}, {4, 0.75f}, {3, 0.75f}}), false},
      // A vertex on the square's side: inside, but the curves meet.
      {curveOf<float>({{0.5f, 0}, {0.75f, 0.5f}, {0.5f, 0.75f}}), false},
      {curveOf<float>({{0.5f, 0.1f}, {0.9f, 0.5f}, {0.5f, 0.9f}}, true), true},
  };
  // The contained curve may itself be open, as in the last case. The containing one must be
  // closed, so the first case turns false below once the square is open.
  for (const Case& c : cases) EXPECT_EQ(square.contains(c.other, 0, 1), c.contained);
  EXPECT_FALSE(unitSquare<float>(true).contains(cases[0].other, 0, 1));
}

TEST(CurveContainsCurve, VerticesLevelWithAVertexAreDecidedByThePointTest) {
  // The ray from (0.5, 0.5) towards increasing x passes through the tip (1.5, 0.5) only.
  const Curve<double> arrow = curveOf<double>({{0, 0}, {1, 0}, {1.5, 0.5}, {1, 1}, {0, 1}});
  // In a crossing count the tip must count once. From (0.5, 0.5) that gives one crossing, so
  // inside, and from (-2, 0.5) the left side plus the tip give two, so outside.
  EXPECT_TRUE(arrow.contains(curveOf<double>({{0.5, 0.5}, {0.6, 0.4}, {0.6, 0.6}}), 0, 1));
  EXPECT_FALSE(arrow.contains(curveOf<double>({{2, 0.5}, {2.1, 0.4}, {2.1, 0.6}}), 0, 1));
  EXPECT_FALSE(arrow.contains(curveOf<double>({{-2, 0.5}, {-1.9, 0.4}, {-1.9, 0.6}}), 0, 1));
}

TEST(CurveContainsCurve, AnEmptyClosedCurveIsRefused) {
  expectError<SizeError>([] { Curve<int>().contains(curveOf<int>({{0, 0}}), 0, 1); },
                         "This curve contains no vertex",
                         "bool Curve<T>::contains(const Curve&,int,int) const");
  // The same emptiness on an open curve is no error: openness decides the answer before the vertex
  // count matters.
  EXPECT_FALSE(Curve<int>(2, 0, 0, 0, true).contains(curveOf<int>({{0, 0}}), 0, 1));
}

TEST(CurveNormals, UnitNormalsPointIntoACounterclockwiseCurve) {
  // At a corner the inward normals of the two edges are combined and scaled to length 1. At (0, 0)
  // these are (1, 0) and (0, 1), which give (h, h).
  const float h = std::sqrt(2.0f) / 2;
  const Vertices<float> closed = unitSquare<float>().normals(0, 1);
  EXPECT_EQ(closed.getSpace(), 2);
  const Rows<float> expected{{h, h}, {-h, h}, {-h, -h}, {h, -h}};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 2; ++k) EXPECT_FLOAT_EQ(closed[i][k], expected[i][k]);
  // The ends of an open curve have one edge each, so vertex 0 takes the normal of the bottom edge
  // and vertex 3 that of the top edge.
  const Vertices<float> open = unitSquare<float>(true).normals(0, 1);
  EXPECT_EQ(open[0][0], 0.0f);
  EXPECT_EQ(open[0][1], 1.0f);
  EXPECT_EQ(open[3][0], 0.0f);
  EXPECT_EQ(open[3][1], -1.0f);
  const Vertices<double> spatial =
      curveOf<double>({{0, 0, 7}, {0, 2, 7}, {5, 2, 7}}, true, 3).normals(2, 1);
  EXPECT_EQ(spatial.getSpace(), 2);
  // With axes 2 and 1 the first edge runs from (7, 0) to (7, 2). Turning its direction (0, 2) a
  // quarter to the left and scaling gives (-1, 0). The result has two coordinates although the
  // curve has three.
  EXPECT_EQ(spatial[0][0], -1.0);
  EXPECT_EQ(spatial[0][1], 0.0);
}

TEST(CurveNormals, FewerThanTwoVerticesAndIntAreRefused) {
  expectError<SizeError>([] { curveOf<float>({{1, 1}}).normals(0, 1); },
                         "The curve has fewer than two vertices",
                         "Vertices<T> Curve<T>::normals(int,int) const");
  // With enough vertices the int curve passes the size check and fails only in Vector's normalize,
  // so the error names that method.
  expectError<TypeError>([] { curveOf<int>({{0, 0}, {1, 0}}).normals(0, 1); },
                         "Method not available for type 'int'", "void Vector<int>::normalize()");
}

}  // namespace
