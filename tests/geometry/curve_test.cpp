/*
 * Checks how curves are built, copied and assigned, and what length, signed area and orientation
 * they report. A curve is a list of slots in a vertex pool that copies share, plus a closure and a
 * name of its own, so many tests write through one curve and look through another. Orientation
 * rests on the sign of twice the area, and setClockwise uses it to decide whether to reverse the
 * slot list.
 */
#include "geometry/curve.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <typeinfo>

#include "core/typeerror.h"
#include "geometry/edge.h"
#include "tests/common/testing.h"
#include "tests/geometry/curves_testing.h"

namespace {

template <class T>
class CurveReal : public ::testing::Test {};
TYPED_TEST_SUITE(CurveReal, RealTypes);

TEST(CurveConstruction, DefaultCurveIsEmptyAndClosed) {
  Curve<float> curve;
  EXPECT_EQ(curve.getServer(), nullptr);
  EXPECT_EQ(curve.getNumVertices(), 0);
  EXPECT_EQ(curve.getSpace(), 0);
  EXPECT_TRUE(curve.isClosed());
  EXPECT_EQ(curve.getShapeType(), ClosedCurveShape);
  EXPECT_EQ(curve.getShapeTypeName(), "ClosedCurve");
}

TEST(CurveConstruction, SizedCurveNamesConsecutiveSlotsOfANewPool) {
  Curve<int> curve(3, 4, 0, 0, true);
  EXPECT_EQ(slotsOf(curve), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(curve.getSpace(), 3);
  EXPECT_TRUE(curve.isOpen());
  EXPECT_EQ(curve.getShapeType(), OpenCurveShape);
  EXPECT_EQ(curve.getShapeTypeName(), "OpenCurve");
}

TEST(CurveConstruction, CopiesShareThePoolAndKeepTheirOwnClosure) {
  Curve<float> first = unitSquare<float>();
  first.setName("leaf");
  // A copy takes the pool and the closure but not the name. Writing a coordinate through it
  // therefore shows in the original, while opening it does not.
  Curve<float> copy(first);
  EXPECT_EQ(copy.getServer(), first.getServer());
  EXPECT_EQ(copy.getName(), "");
  copy.setOpen(true);
  EXPECT_TRUE(first.isClosed());
  copy[2][0] = 7;
  EXPECT_EQ(first[2][0], 7);
  std::unique_ptr<Shape<float>> clone(copy.clone());
  ASSERT_NE(dynamic_cast<Curve<float>*>(clone.get()), nullptr);
  EXPECT_EQ(clone->getShapeType(), OpenCurveShape);
  EXPECT_EQ(clone->getServer(), first.getServer());
}

TEST(CurveConstruction, CurveOverAVertexSetSharesItsPool) {
  Vertices<int> set = vertexSet<int>({{1, 2}, {3, 4}});
  Curve<int> curve(set, true);
  EXPECT_EQ(curve.getServer(), set.getServer());
  EXPECT_EQ(slotsOf(curve), slotsOf(set));
  EXPECT_TRUE(curve.isOpen());
}

TEST(CurveAssign, TakesPoolIndexesAndClosureButKeepsTheName) {
  Curve<double> target = unitSquare<double>();
  target.setName("kept");
  Edge<double> edge(2);
  target = edge;
  EXPECT_TRUE(target.isOpen());
  EXPECT_EQ(target.getNumVertices(), 2);
  EXPECT_EQ(target.getServer(), edge.getServer());
  EXPECT_EQ(target.getName(), "kept");
  Shape<double>& asShape = target;
  // Assigning through the base class reaches the curve's own assignment, and assigning a shape to
  // itself must not lose its vertices.
  asShape = asShape;
  EXPECT_EQ(target.getNumVertices(), 2);
}

TEST(CurveAssign, AShapeThatIsNoCurveIsABadCastAndChangesNothing) {
  Curve<double> target = unitSquare<double>();
  Vertices<double> set = vertexSet<double>({{5, 5}});
  Shape<double>& asShape = target;
  EXPECT_THROW(asShape = set, std::bad_cast);
  EXPECT_EQ(target.getNumVertices(), 4);
  EXPECT_NE(target.getServer(), set.getServer());
}

TYPED_TEST(CurveReal, LengthOfTheSquareClosedAndOpen) {
  EXPECT_EQ(unitSquare<TypeParam>().length(), TypeParam(4));
  EXPECT_EQ(unitSquare<TypeParam>(true).length(), TypeParam(3));
  EXPECT_EQ(Curve<TypeParam>().length(), TypeParam(0));
  EXPECT_EQ(curveOf<TypeParam>({{3, 4}}, true).length(), TypeParam(0));
  EXPECT_EQ(curveOf<TypeParam>({{0, 0, 0}, {1, 2, 2}}, true, 3).length(), TypeParam(3));
}

// A closed curve of one vertex still has a closing segment from the vertex to itself, so it needs
// a distance and is refused. The same vertex in an open curve has no segment, and the length is 0.
TEST(CurveLength, IntCurvesRefuseAsSoonAsADistanceIsNeeded) {
  const char* where = "int Vector<int>::distance(const Vector&) const";
  const char* what = "Method not available for type 'int'";
  expectError<TypeError>([] { curveOf<int>({{1, 1}}).length(); }, what, where);
  expectError<TypeError>([] { curveOf<int>({{1, 1}, {2, 2}}, true).length(); }, what, where);
  EXPECT_EQ(curveOf<int>({{1, 1}}, true).length(), 0);
  EXPECT_EQ(Curve<int>().length(), 0);
}

// The trapezoid form of the signed area, independent of the shoelace cross products.
long double trapezoidTwiceArea(const Rows<long double>& v) {
  long double sum = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const auto& p = v[i];
    const auto& q = v[(i + 1) % v.size()];
    sum += (q[0] - p[0]) * (q[1] + p[1]);
  }
  return -sum;
}

TYPED_TEST(CurveReal, TwiceAreaIsTheShoelaceSumOnRandomPolygons) {
  using T = TypeParam;
  std::mt19937 random(14);
  for (int trial = 0; trial < 20; ++trial) {
    const Curve<T> curve = randomCurve<T>(random, 3 + trial * 7, 10.0);
    Rows<long double> wide;
    for (const auto& v : verticesOf(curve)) wide.push_back({v[0], v[1]});
    const long double expected = trapezoidTwiceArea(wide);
    // Coordinates stay within 10, so a product is at most 100 in size. The rounding error grows
    // with the number of products, hence the factor of the vertex count.
    const long double scale = 100.0L * curve.getNumVertices();
    EXPECT_NEAR(curve.twiceArea(0, 1), expected, scale * Vector<T>::epsilon() * 10);
    EXPECT_NEAR(curve.twiceArea(1, 0), -expected, scale * Vector<T>::epsilon() * 10);
  }
}

TYPED_TEST(CurveReal, OpenOrShortCurvesHaveNoArea) {
  using T = TypeParam;
  EXPECT_EQ(unitSquare<T>().twiceArea(0, 1), T(2));
  EXPECT_EQ(unitSquare<T>(true).twiceArea(0, 1), T(0));
  EXPECT_EQ(curveOf<T>({{0, 0}, {5, 1}}).twiceArea(0, 1), T(0));
  EXPECT_EQ(unitSquare<T>(true).projectedAreaSign(0, 1), 0);
  EXPECT_EQ(curveOf<T>({{1, 2}, {4, 2}, {4, 5}, {1, 5}}).twiceArea(0, 1), T(18));
}

TEST(CurveArea, IntAreaIsExactWhereProductsExceedInt) {
  // Products near 100000 * 100000 = 1e10 exceed the int range of about 2.1e9, yet they cancel to a
  // twice area of 1. The larger square has a twice area of 2e10, which no int holds, so only its
  // sign is asked for.
  const Curve<int> sliver = curveOf<int>({{100000, 100000}, {100001, 100000}, {100000, 100001}});
  EXPECT_EQ(sliver.twiceArea(0, 1), 1);
  EXPECT_EQ(sliver.projectedAreaSign(0, 1), 1);
  Curve<int> big = curveOf<int>({{0, 0}, {100000, 0}, {100000, 100000}, {0, 100000}});
  EXPECT_EQ(big.projectedAreaSign(0, 1), 1);
  big.setClockwise(true, 0, 1);
  EXPECT_EQ(big.projectedAreaSign(0, 1), -1);
}

TEST(CurveOrientation, FloatAreasUpToEpsilonAreDegenerate) {
  // The sign is taken with a tolerance: a twice area of 1e-6 on either side counts as 0, while
  // 2e-6 has a sign. A degenerate curve is not clockwise either.
  const Curve<float> flat = curveOf<float>({{0, 0}, {1, 0}, {0, 1e-6f}});
  EXPECT_EQ(flat.twiceArea(0, 1), 1e-6f);
  EXPECT_EQ(flat.projectedAreaSign(0, 1), 0);
  EXPECT_FALSE(flat.isClockwise(0, 1));
  EXPECT_EQ(curveOf<float>({{0, 0}, {1, 0}, {0, -1e-6f}}).projectedAreaSign(0, 1), 0);
  EXPECT_EQ(curveOf<float>({{0, 0}, {1, 0}, {0, 2e-6f}}).projectedAreaSign(0, 1), 1);
  EXPECT_EQ(curveOf<float>({{0, 0}, {1, 0}, {0, -2e-6f}}).projectedAreaSign(0, 1), -1);
}

// The witness shares the pool and keeps its order, which proves that no coordinate moves. The
// whole list is reversed, so the former last vertex becomes the first, and a second reversal
// restores the original exactly.
TYPED_TEST(CurveReal, SetClockwiseReversesOnlyTheIndexList) {
  using T = TypeParam;
  Curve<T> square = unitSquare<T>();
  const Curve<T> witness(square);
  square.setClockwise(true, 0, 1);
  EXPECT_EQ(verticesOf(square), (Rows<T>{{0, 1}, {1, 1}, {1, 0}, {0, 0}}));
  EXPECT_TRUE(square.isClockwise(0, 1));
  square.setClockwise(true, 0, 1);
  EXPECT_EQ(verticesOf(square), (Rows<T>{{0, 1}, {1, 1}, {1, 0}, {0, 0}}));
  square.setClockwise(false, 0, 1);
  EXPECT_EQ(verticesOf(square), verticesOf(witness));
  square.setClockwise(true, 0, 1);
  EXPECT_EQ(verticesOf(witness), (Rows<T>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
}

TEST(CurveOrientation, CollinearCurvesKeepTheirOrder) {
  // The area sign is 0, so neither request finds an orientation to change and the order stays.
  Curve<int> line = curveOf<int>({{0, 0}, {1, 1}, {3, 3}});
  for (bool clockwise : {true, false}) {
    line.setClockwise(clockwise, 0, 1);
    EXPECT_EQ(verticesOf(line), (Rows<int>{{0, 0}, {1, 1}, {3, 3}}));
  }
}

}  // namespace
