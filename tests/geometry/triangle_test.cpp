/*
 * Checks triangles whose answers can be worked out by hand: construction on a shared vertex pool,
 * normals, containment, crossing with an edge and the closest point. The containment and crossing
 * tests lean on the plane normal, which callers may pass in or leave to the triangle, so both ways
 * are compared. Degenerate triangles, which have no normal, get their own cases, as do mismatched
 * sizes and the int type, where methods that need a square root refuse to run. The closest point
 * is also compared with distances sampled from a data file.
 */
#include "geometry/triangle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/rangeerror.h"
#include "core/sizeerror.h"
#include "core/typeerror.h"
#include "core/usageerror.h"
#include "tests/common/testing.h"
#include "tests/common/vector_testing.h"
#include "tests/geometry/curves_testing.h"

namespace {

// The dimension comes from the first vertex alone, so the three lists are expected to have equal
// lengths.
template <class T>
Triangle<T> triangleOf(std::initializer_list<T> v0, std::initializer_list<T> v1,
                       std::initializer_list<T> v2) {
  Triangle<T> triangle(int(v0.size()));
  triangle[0] = point<T>(v0);
  triangle[1] = point<T>(v1);
  triangle[2] = point<T>(v2);
  return triangle;
}

// The triangle (0,0,0), (1,0,0), (0,1,0), counterclockwise seen from +z, or clockwise.
template <class T>
Triangle<T> unitTriangle(bool clockwise = false) {
  // Swapping the last two vertices keeps the same region but turns the normal around, which lets a
  // test check that an answer does not depend on orientation.
  return clockwise ? triangleOf<T>({0, 0, 0}, {0, 1, 0}, {1, 0, 0})
                   : triangleOf<T>({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
}

template <class T>
class TriangleReal : public ::testing::Test {};
TYPED_TEST_SUITE(TriangleReal, RealTypes);

TEST(TriangleConstruction, ATriangleIsAClosedCurveOfThreeVerticesOnItsSetsPool) {
  Triangle<float> empty;
  EXPECT_TRUE(empty.isClosed());
  EXPECT_EQ(empty.getNumVertices(), 0);
  Triangle<float> own(3);
  EXPECT_EQ(slotsOf(own), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(own.getShapeType(), ClosedCurveShape);
  std::unique_ptr<Shape<float>> clone(own.clone());
  EXPECT_NE(dynamic_cast<Triangle<float>*>(clone.get()), nullptr);

  Vertices<int> set = vertexSet<int>({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 3);
  // After the reversal vertex 3 of the set is (0, 0, 0) and vertex 0 is (3, 0, 0). The arguments
  // 3, 1, 0 therefore pick (0, 0, 0), (2, 0, 0), (3, 0, 0), which shows that they are vertex
  // numbers of the set and not slots of the pool.
  set.reverse();
  Triangle<int> face(set, 3, 1, 0);
  EXPECT_EQ(face.getServer(), set.getServer());
  EXPECT_TRUE(face.isClosed());
  EXPECT_EQ(verticesOf(face), (Rows<int>{{0, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
  // face[1] was built from vertex 1 of the set and names the same slot, so the write shows through
  // both.
  face[1][2] = 7;
  EXPECT_EQ(set[1][2], 7);
  expectError<UsageError>([] { Triangle<int>(Vertices<int>(), 0, 1, 2); },
                          "The vertex set has no vertex pool",
                          "Triangle<T>::Triangle(const Vertices<T>&,int,int,int)");
}

TYPED_TEST(TriangleReal, NormalIsTwiceTheAreaLongOrUnit) {
  using T = TypeParam;
  EXPECT_EQ(valuesOf(unitTriangle<T>().normal(false)), (std::vector<T>{0, 0, 1}));
  const Triangle<T> big = triangleOf<T>({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
  // The unnormalised normal is the cross product of two sides: sides of length 2 at a right angle
  // give 4, twice the area of 2.
  EXPECT_EQ(valuesOf(big.normal(false)), (std::vector<T>{0, 0, 4}));
  EXPECT_EQ(valuesOf(big.normal(true)), (std::vector<T>{0, 0, 1}));
  EXPECT_EQ(valuesOf(unitTriangle<T>(true).normal(false)), (std::vector<T>{0, 0, -1}));
  // Collinear vertices: the zero vector, also when asked for a unit normal.
  EXPECT_EQ(valuesOf(triangleOf<T>({0, 0, 0}, {1, 1, 1}, {3, 3, 3}).normal(true)),
            (std::vector<T>{0, 0, 0}));
}

TYPED_TEST(TriangleReal, ProjectionContainsAnswersTwoOnTheSidesOnly) {
  using T = TypeParam;
  struct Case {
    std::initializer_list<T> p;
    int expected;
  };
  // The answer is 1 inside, 2 on a side or vertex and 0 outside. The points (2, 0), (-1, 0), (0,
  // 3) and (2, -1) lie on the line through a side but beyond its ends, so being on the line is not
  // enough for a 2.
  const Case cases[] = {{{T(0.2), T(0.2)}, 1}, {{T(0.5), 0}, 2}, {{0, 0}, 2}, {{1, 0}, 2},
                        {{T(0.5), T(0.5)}, 2}, {{0, T(0.7)}, 2}, {{2, 0}, 0}, {{-1, 0}, 0},
                        {{0, 3}, 0},           {{2, -1}, 0},     {{1, 1}, 0}, {{-1, -1}, 0}};
  for (bool clockwise : {false, true})
    for (const Case& c : cases)
      EXPECT_EQ(unitTriangle<T>(clockwise).projectionContains(point<T>(c.p), 0, 1), c.expected)
          << point<T>(c.p)[0] << " " << point<T>(c.p)[1] << (clockwise ? " clockwise" : "");
  // Other axes: the triangle (0,0,0), (0,1,0), (0,0,1) in the plane x = 0.
  const Triangle<T> upright = triangleOf<T>({0, 0, 0}, {0, 1, 0}, {0, 0, 1});
  // The axes select y and z, so the 9 in x is ignored even though the point is far from the plane.
  EXPECT_EQ(upright.projectionContains(point<T>({9, T(0.25), T(0.25)}), 1, 2), 1);
  EXPECT_EQ(upright.projectionContains(point<T>({9, 0, 2}), 1, 2), 0);
  // Naming the axes in the other order mirrors the projection and flips its orientation; a point
  // on a side must still answer 2.
  EXPECT_EQ(upright.projectionContains(point<T>({9, 0, T(0.5)}), 2, 1), 2);
}

TEST(TriangleProjection, AnAxisBeyondTheCoordinatesIsRefused) {
  const char* where = "int Triangle<T>::projectionContains(const Vector<T>&,int,int) const";
  const char* what = "Projection axis outside the vertex coordinates";
  expectError<RangeError>(
      [] {
        // Axis 2 exists in the triangle but not in the two-coordinate point, so the range has to
        // be checked against the point as well.
        unitTriangle<double>().projectionContains(point<double>({0, 0}), 0, 2);
      },
      what, where);
  expectError<RangeError>(
      [] {
        unitTriangle<double>().projectionContains(point<double>({0, 0, 0}), -1, 2);
      },
      what, where);
  expectError<RangeError>(
      [] {
        // Axes count from 0, so 3 is the first one past three coordinates.
        unitTriangle<double>().projectionContains(point<double>({0, 0, 0}), 0, 3);
      },
      what, where);
}

TYPED_TEST(TriangleReal, ContainsPointsOfThePlaneInsideOrOnTheSides) {
  using T = TypeParam;
  struct Case {
    std::initializer_list<T> p;
    bool expected;
  };
  const Case cases[] = {{{T(0.2), T(0.2), 0}, true},
                        {{T(0.5), 0, 0}, true},
                        {{0, 0, 0}, true},
                        {{T(0.5), T(0.5), 0}, true},
                        {{T(0.2), T(0.2), T(0.5)}, false},
                        {{3, 0, 0}, false},
                        {{0, -2, 0}, false},
                        {{1, 1, 0}, false}};
  for (const Case& c : cases) {
    const Vector<T> p = point<T>(c.p);
    EXPECT_EQ(unitTriangle<T>().contains(p), c.expected) << p[0] << " " << p[1] << " " << p[2];
    EXPECT_EQ(unitTriangle<T>(true).contains(p), c.expected);
    // Passing the normal must give the same answer as letting the triangle compute it.
    EXPECT_EQ(unitTriangle<T>().contains(p, point<T>({0, 0, 1})), c.expected);
  }
  // The tolerance is measured along the given normal: a long normal narrows the plane.
  const Vector<T> near = point<T>({T(0.2), T(0.2), T(Vector<T>::epsilon() / 4)});
  // The offset measured along the normal grows with its length: epsilon / 4 stays within the
  // tolerance for a unit normal, but a normal of length 8 makes it 2 epsilon.
  EXPECT_TRUE(unitTriangle<T>().contains(near, point<T>({0, 0, 1})));
  EXPECT_FALSE(unitTriangle<T>().contains(near, point<T>({0, 0, 8})));
}

TYPED_TEST(TriangleReal, ATriangleWithoutAPlaneContainsOnlyItsSides) {
  using T = TypeParam;
  // In both triangles the cross product of the sides is zero, so there is no plane to test
  // against. What remains is the union of the sides: x = 1.5 lies on one, x = 5 is past the end.
  const Triangle<T> collinear = triangleOf<T>({0, 0, 0}, {1, 0, 0}, {2, 0, 0});
  const Triangle<T> repeated = triangleOf<T>({0, 0, 0}, {0, 0, 0}, {0, 1, 0});
  EXPECT_TRUE(collinear.contains(point<T>({T(1.5), 0, 0})));
  EXPECT_TRUE(collinear.contains(point<T>({2, 0, 0})));
  EXPECT_FALSE(collinear.contains(point<T>({5, 0, 0})));
  EXPECT_FALSE(collinear.contains(point<T>({-1, 0, 0})));
  EXPECT_FALSE(collinear.contains(point<T>({1, 1, 0})));
  EXPECT_TRUE(repeated.contains(point<T>({0, T(0.5), 0})));
  EXPECT_FALSE(repeated.contains(point<T>({3, T(0.5), 0})));
  EXPECT_FALSE(repeated.contains(point<T>({0, T(0.5), 3})));
  // No edge crosses them, even one through their points.
  Vector<T> out;
  EXPECT_EQ(collinear.intersects(edgeOf<T>({T(1.5), 0, -1}, {T(1.5), 0, 1}), out), 0);
  EXPECT_EQ(repeated.intersects(edgeOf<T>({-1, T(0.5), 0}, {1, T(0.5), 0}), out), 0);
}

TYPED_TEST(TriangleReal, IntersectsTellsCrossingsInsideFromCrossingsOnASide) {
  using T = TypeParam;
  struct Case {
    std::initializer_list<T> p0, p1;
    int expected;
    std::vector<T> out;
  };
  // The result is 1 for a crossing inside, 2 on a side and 0 otherwise, and out receives the point
  // where the edge meets the plane even when that point is outside, as (2, 2, 0) is. An edge lying
  // in the plane has no single meeting point: out then gets its first end, and the result is 2 if
  // it touches a side and 0 if not, even when it lies inside.
  const Case cases[] = {
      {{T(0.2), T(0.2), -1}, {T(0.2), T(0.2), 1}, 1, {T(0.2), T(0.2), 0}},
      {{2, 2, -1}, {2, 2, 1}, 0, {2, 2, 0}},
      {{T(0.5), 0, -1}, {T(0.5), 0, 1}, 2, {T(0.5), 0, 0}},
      {{0, 0, 1}, {0, 0, -1}, 2, {0, 0, 0}},
      // On the line of a side beyond the triangle: outside.
      {{2, 0, -1}, {2, 0, 1}, 0, {2, 0, 0}},
      {{-1, T(0.5), 0}, {2, T(0.5), 0}, 2, {-1, T(0.5), 0}},
      {{5, 5, 0}, {6, 5, 0}, 0, {5, 5, 0}},
      // In the plane, inside, touching no side.
      {{T(0.1), T(0.1), 0}, {T(0.2), T(0.1), 0}, 0, {T(0.1), T(0.1), 0}},
  };
  for (const Case& c : cases) {
    Vector<T> out;
    EXPECT_EQ(unitTriangle<T>().intersects(edgeOf<T>(c.p0, c.p1), out), c.expected);
    EXPECT_EQ(valuesOf(out), c.out);
  }
  // This edge runs from z = 1 to z = 2 and stops short of the plane, so there is no point to
  // report and out keeps its old size and values.
  Vector<T> untouched = point<T>({7, 7});
  EXPECT_EQ(
      unitTriangle<T>().intersects(edgeOf<T>({T(0.2), T(0.2), 1}, {T(0.2), T(0.2), 2}), untouched),
      0);
  EXPECT_EQ(valuesOf(untouched), (std::vector<T>{7, 7}));
  Vector<T> out;
  // A given normal needs neither unit length nor the triangle's own direction: (0, 0, -3) yields
  // the same crossing.
  EXPECT_EQ(unitTriangle<T>().intersects(edgeOf<T>({T(0.2), T(0.2), -1}, {T(0.2), T(0.2), 1}), out,
                                         point<T>({0, 0, -3})),
            1);
}

TYPED_TEST(TriangleReal, ClosestPointFollowsTheRegionsOfTheParameterPlane) {
  using T = TypeParam;
  const Triangle<T> right = unitTriangle<T>();
  // This triangle and the next have an obtuse angle at an end of the first side. A point below
  // that side can then be closest to a different side, so clamping to the first side would give a
  // wrong answer.
  const Triangle<T> leaning = triangleOf<T>({0, 0, 0}, {1, 0, 0}, {2, 1, 0});
  const Triangle<T> back = triangleOf<T>({0, 0, 0}, {1, 0, 0}, {-1, 1, 0});
  struct Case {
    const Triangle<T>* triangle;
    std::initializer_list<T> p;
    std::vector<double> expected;
    double distance;
  };
  // The right triangle covers the inside, the three sides and the three vertices. For the leaning
  // one, (1.3, -0.1) projects onto the side from (1, 0) to (2, 1) at (1.1, 0.1), which leaves the
  // offset (0.2, -0.2) and the distance sqrt(0.08).
  const Case cases[] = {
      {&right, {T(0.25), T(0.25), 1}, {0.25, 0.25, 0}, 1},
      {&right, {-1, T(0.5), 0}, {0, 0.5, 0}, 1},
      {&right, {T(0.5), -1, 0}, {0.5, 0, 0}, 1},
      {&right, {-1, -1, 0}, {0, 0, 0}, std::sqrt(2.0)},
      {&right, {1, 1, 0}, {0.5, 0.5, 0}, std::sqrt(0.5)},
      {&right, {3, -1, 0}, {1, 0, 0}, std::sqrt(5.0)},
      {&right, {-1, 3, 0}, {0, 1, 0}, std::sqrt(5.0)},
      {&leaning, {T(1.3), T(-0.1), 0}, {1.1, 0.1, 0}, std::sqrt(0.08)},
      {&back, {T(-0.9), T(-0.1), 0}, {-0.4, 0.4, 0}, std::sqrt(0.5)},
  };
  const double tolerance = std::is_same_v<T, float> ? 1e-6 : 1e-14;
  for (const Case& c : cases) {
    Vector<T> out;
    const T distance = c.triangle->closestPoint(point<T>(c.p), out);
    EXPECT_NEAR(double(distance), c.distance, tolerance);
    ASSERT_EQ(out.getSize(), 3);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(double(out[k]), c.expected[k], tolerance);
  }
}

TYPED_TEST(TriangleReal, ClosestPointOfParallelSidesIsOnTheSides) {
  using T = TypeParam;
  // Parallel or zero-length sides span no plane, so the answer has to come from the sides taken as
  // segments.
  const Triangle<T> collinear = triangleOf<T>({0, 0, 0}, {1, 0, 0}, {3, 0, 0});
  const Triangle<T> repeated = triangleOf<T>({1, 1, 1}, {1, 1, 1}, {1, 1, 3});
  const Triangle<T> point3 = triangleOf<T>({2, 2, 2}, {2, 2, 2}, {2, 2, 2});
  Vector<T> out;
  // The foot (2, 0, 0) lies past the second vertex at x = 1 but before the third at x = 3, so the
  // whole extent of the three vertices counts.
  EXPECT_EQ(collinear.closestPoint(point<T>({2, 4, 0}), out), T(4));
  EXPECT_EQ(valuesOf(out), (std::vector<T>{2, 0, 0}));
  // The projection falls before the first vertex and is clamped to it; the offset (-3, 0, 4) has
  // length 5.
  EXPECT_EQ(collinear.closestPoint(point<T>({-3, 0, 4}), out), T(5));
  EXPECT_EQ(valuesOf(out), (std::vector<T>{0, 0, 0}));
  EXPECT_EQ(repeated.closestPoint(point<T>({1, 4, 2}), out), T(3));
  EXPECT_EQ(valuesOf(out), (std::vector<T>{1, 1, 2}));
  // With three equal vertices the result is the distance to that one point, 5 - 2 = 3.
  EXPECT_EQ(point3.closestPoint(point<T>({2, 2, 5}), out), T(3));
  EXPECT_EQ(valuesOf(out), (std::vector<T>{2, 2, 2}));
}

// Against the sampled distances of closest_points.txt (made by closest_points.py): the point
// found lies in the triangle, is never farther than the nearest sample and at most the sampling
// step nearer.
TEST(TriangleClosestPoint, AgreesWithADenseSamplingOfEachTriangle) {
  std::ifstream in(VELLORA_TEST_DATA "/trimesh/closest_points.txt");
  ASSERT_TRUE(in);
  std::string line;
  int cases = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    // Nine vertex coordinates, three of the query point, the sampled distance, and a value that
    // sets how far below that distance the result may fall.
    double values[14];
    for (double& value : values) fields >> value;
    Triangle<double> triangle(3);
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) triangle[i][k] = values[3 * i + k];
    const Vector<double> p = point<double>({values[9], values[10], values[11]});
    Vector<double> out;
    const double distance = triangle.closestPoint(p, out);
    // A sample is itself a point of the triangle, so the true minimum cannot exceed its distance;
    // the small margin absorbs rounding.
    EXPECT_LE(distance, values[12] + 1e-12) << line;
    EXPECT_GE(distance, values[12] - 2 * values[13]) << line;
    EXPECT_NEAR(out.distance(p), distance, 1e-12);
    Vector<double> back;
    // Asking again from the point just found must give distance zero, which shows that it lies in
    // the triangle.
    EXPECT_NEAR(triangle.closestPoint(out, back), 0.0, 1e-9) << line;
    ++cases;
  }
  // Keeps the test from passing on a truncated or empty data file, where the loop would check
  // little or nothing.
  EXPECT_GE(cases, 100);
}

TEST(TriangleClosestPoint, TheOutputIsResizedUnlessItIsAView) {
  Vector<double> out(7);
  unitTriangle<double>().closestPoint(point<double>({1, 1, 0}), out);
  EXPECT_EQ(out.getSize(), 3);
  double storage[2] = {4, 5};
  Vector<double> view(2, storage);
  // The result needs three coordinates, but a view on two borrowed values cannot grow, so the call
  // throws and the storage keeps its contents.
  expectError<UsageError>(
      [&] {
        unitTriangle<double>().closestPoint(point<double>({1, 1, 0}), view);
      },
      "This is a shallow vector, cannot be resized without data",
      "void Vector<T>::setSize(const int,T*)");
  EXPECT_EQ(storage[0], 4);
}

TEST(TriangleErrors, SizesAndDimensionsAreChecked) {
  const char* different = "The two vectors have different sizes";
  const char* difference = "Vector<T> Vector<T>::operator-(const Vector&) const";
  const Triangle<double> flat = triangleOf<double>({0, 0}, {1, 0}, {0, 1});
  // The side differences succeed, since the vertices agree in size; it is the cross product that
  // refuses two coordinates.
  expectError<SizeError>([&] { flat.normal(false); },
                         "At least one vector have a size different from 3",
                         "Vector vectorProduct(const Vector&) const");
  Triangle<double> mixed = unitTriangle<double>();
  // Replacing one vertex gives it its own size, so here the failure comes earlier, when the sides
  // are subtracted.
  mixed[2] = point<double>({0, 1});
  expectError<SizeError>([&] { mixed.normal(false); }, different, difference);
  Vector<double> out;
  expectError<SizeError>(
      [&] {
        mixed.closestPoint(point<double>({0, 0, 0}), out);
      },
      different, difference);
  expectError<SizeError>(
      [] {
        unitTriangle<double>().contains(point<double>({0, 0}));
      },
      different, difference);
  expectError<SizeError>(
      [] {
        unitTriangle<double>().contains(point<double>({0, 0, 0}), point<double>({0, 1}));
      },
      different, "T Vector<T>::scalarProduct(const Vector&) const");
  expectError<SizeError>(
      [&] {
        // Point, normal and vertices all have two coordinates, so no vector operation would
        // object; the triangle has to check the dimension itself.
        flat.contains(point<double>({0, 0}), point<double>({0, 1}));
      },
      "The triangle is not three-dimensional",
      "bool Triangle<T>::contains(const Vector<T>&,const Vector<T>&) const");
  expectError<SizeError>(
      [&] {
        unitTriangle<double>().intersects(edgeOf<double>({0, 0, 1}, {0, 0, -1}), out,
                                          point<double>({0, 1}));
      },
      different, "T Vector<T>::scalarProduct(const Vector&) const");
}

TEST(TriangleInt, RefusesWhatNeedsASquareRootAndTestsExactly) {
  const Triangle<int> triangle = triangleOf<int>({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
  // The cross product stays within integers, while a unit normal needs a square root and is
  // refused below.
  EXPECT_EQ(valuesOf(triangle.normal(false)), (std::vector<int>{0, 0, 4}));
  const char* what = "Method not available for type 'int'";
  expectError<TypeError>([&] { triangle.normal(true); }, what, "void Vector<int>::normalize()");
  Vector<int> out;
  expectError<TypeError>(
      [&] {
        triangle.intersects(edgeOf<int>({1, 1, -1}, {1, 1, 1}), out);
      },
      what, "int Edge<int>::intersects(...)");
  expectError<TypeError>(
      [&] {
        triangle.closestPoint(point<int>({1, 1, 1}), out);
      },
      what, "int Triangle<int>::closestPoint(...) const");
  // In the plane exactly: inside, on the sides, and not beyond them.
  EXPECT_TRUE(triangle.contains(point<int>({0, 0, 0})));
  // No tolerance is involved for int: (1, 1, 0) lies exactly on the side from (2, 0, 0) to (0, 2,
  // 0), and one unit off the plane is already outside.
  EXPECT_TRUE(triangle.contains(point<int>({1, 1, 0})));
  EXPECT_FALSE(triangle.contains(point<int>({1, 1, 1})));
  EXPECT_FALSE(triangle.contains(point<int>({3, 0, 0})));
  EXPECT_EQ(triangle.projectionContains(point<int>({1, 0, 0}), 0, 1), 2);
  EXPECT_EQ(triangle.projectionContains(point<int>({3, 0, 0}), 0, 1), 0);
  // Coordinates near the limits of int still compare exactly.
  const Triangle<int> huge = triangleOf<int>(
      {-2000000000, -2000000000, 0}, {2000000000, -2000000000, 0}, {-2000000000, 2000000000, 0});
  // The sides measure 4000000000, more than a 32-bit int holds, so differences taken in int would
  // overflow. The long side runs along x + y = 0: the origin is on it, one step up in y is outside
  // and one step down is inside.
  EXPECT_EQ(huge.projectionContains(point<int>({0, 0, 0}), 0, 1), 2);
  EXPECT_EQ(huge.projectionContains(point<int>({0, 1, 0}), 0, 1), 0);
  EXPECT_EQ(huge.projectionContains(point<int>({0, -1, 0}), 0, 1), 1);
}

}  // namespace
