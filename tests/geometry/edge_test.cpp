/*
 * Exercises two-vertex edges: construction, the closest point to a given point, cuts by a
 * hyperplane, and crossings of two edges projected onto a pair of axes. Floating-point behaviour
 * is checked by typed tests over several types, while int has tests of its own because it rounds,
 * truncates or refuses. Results come back through an output vector that is resized to fit, so the
 * tests also cover what happens to it when there is no crossing or when it is shallow and has the
 * wrong size.
 */
#include "geometry/edge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "core/sizeerror.h"
#include "core/typeerror.h"
#include "core/usageerror.h"
#include "tests/common/testing.h"
#include "tests/common/vector_testing.h"
#include "tests/geometry/curves_testing.h"

namespace {

// The empty fixture just carries the type parameter, so one test body runs for the types in
// RealTypes.
template <class T>
class EdgeReal : public ::testing::Test {};
TYPED_TEST_SUITE(EdgeReal, RealTypes);

TEST(EdgeConstruction, AnEdgeIsAnOpenCurveOfTwoVertices) {
  Edge<float> empty;
  EXPECT_TRUE(empty.isOpen());
  EXPECT_EQ(empty.getNumVertices(), 0);
  Edge<float> own(3);
  EXPECT_TRUE(own.isOpen());
  EXPECT_EQ(own.getSpace(), 3);
  EXPECT_EQ(slotsOf(own), (std::vector<int>{0, 1}));
  EXPECT_EQ(own.getShapeType(), OpenCurveShape);
  std::unique_ptr<Shape<float>> clone(own.clone());
  // The cast proves that clone() keeps the dynamic type and does not fall back to a more general
  // curve.
  EXPECT_NE(dynamic_cast<Edge<float>*>(clone.get()), nullptr);
}

TEST(EdgeConstruction, AnEdgeOfAVertexSetNamesItsSlotsOnItsPool) {
  Vertices<int> set = vertexSet<int>({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  set.reverse();
  // The indices are positions in the set, not slots of the pool. After the reversal position 3
  // holds (0, 0) and position 1 holds (2, 0).
  Edge<int> edge(set, 3, 1);
  EXPECT_EQ(edge.getServer(), set.getServer());
  EXPECT_EQ(verticesOf(edge), (Rows<int>{{0, 0}, {2, 0}}));
  // Edge and set share one pool, so a write through the edge appears in the set at the position
  // the edge was built from.
  edge[0][1] = 9;
  EXPECT_EQ(set[3][1], 9);
  expectError<UsageError>([] { Edge<int>(Vertices<int>(), 0, 1); },
                          "The vertex set has no vertex pool",
                          "Edge<T>::Edge(const Vertices<T>&,int,int)");
}

TYPED_TEST(EdgeReal, ClosestPointClampsThePointAndReturnsTheRawParameter) {
  using T = TypeParam;
  const Edge<T> edge = edgeOf<T>({0, 0}, {2, 0});
  struct Case {
    std::initializer_list<T> p;
    std::vector<T> expected;
    T t;
  };
  // The parameter is the projection divided by the squared length 4: 2 / 4 = 0.5, -2 / 4 = -0.5
  // and 6 / 4 = 1.5. The point is clamped to the edge but the parameter is not, so a caller can
  // tell that the projection fell outside.
  for (const Case& c : {Case{{1, 5}, {1, 0}, T(0.5)}, Case{{-1, 3}, {0, 0}, T(-0.5)},
                        Case{{3, 1}, {2, 0}, T(1.5)}}) {
    Vector<T> out;
    EXPECT_EQ(edge.closestPoint(point<T>(c.p), out), c.t);
    EXPECT_EQ(valuesOf(out), c.expected);
  }
  Vector<T> out;
  // An edge of zero length has no direction to project on; the result is parameter 0 and the
  // common vertex.
  EXPECT_EQ(edgeOf<T>({1, 1}, {1, 1}).closestPoint(point<T>({4, 5}), out), T(0));
  EXPECT_EQ(valuesOf(out), (std::vector<T>{1, 1}));
}

TEST(EdgeClosestPoint, IntRoundsTheInnerPointAndTruncatesTheParameter) {
  const Edge<int> edge = edgeOf<int>({0, 0}, {3, 0});
  Vector<int> out;
  // The true parameter is 6 / 9, which truncates to 0, yet the point is (2, 0). It therefore comes
  // from the fraction before truncation, as parameter 0 would give (0, 0).
  EXPECT_EQ(edge.closestPoint(point<int>({2, 4}), out), 0);
  EXPECT_EQ(valuesOf(out), (std::vector<int>{2, 0}));
  // 21 / 9 truncates to 2, and the point is clamped to the end vertex.
  EXPECT_EQ(edge.closestPoint(point<int>({7, 1}), out), 2);
  EXPECT_EQ(valuesOf(out), (std::vector<int>{3, 0}));
}

TEST(EdgeClosestPoint, SizeMismatchesAndShallowOutputsAreRefused) {
  const Edge<double> edge = edgeOf<double>({0, 0}, {2, 0});
  Vector<double> out;
  expectError<SizeError>([&] { edge.closestPoint(point<double>({1, 1, 1}), out); },
                         "The two vectors have different sizes",
                         "Vector<T> Vector<T>::operator-(const Vector&) const");
  double storage[3] = {7, 7, 7};
  // The vector borrows the array and cannot be resized from three elements to the two needed. The
  // array's first element must still be 7 after the refusal.
  Vector<double> shallow(3, storage);
  expectError<UsageError>([&] { edge.closestPoint(point<double>({1, 1}), shallow); },
                          "This is a shallow vector, cannot be resized without data",
                          "void Vector<T>::setSize(const int,T*)");
  EXPECT_EQ(storage[0], 7);
}

TYPED_TEST(EdgeReal, HyperplaneCutsAreExact) {
  using T = TypeParam;
  const Edge<T> edge = edgeOf<T>({0, 0}, {2, 0});
  struct Case {
    std::initializer_list<T> normal;
    T offset;
    int result;
    std::vector<T> out;
  };
  const std::vector<T> untouched{9, 9};
  // The cut solves normal * x = offset. Offsets 0 and 2 hit the end vertices, which belong to the
  // edge; 3 lies beyond. An edge lying within the hyperplane returns 2 and its first vertex, and a
  // parallel one off it returns 0 and leaves the output alone.
  for (const Case& c : {Case{{1, 0}, 1, 1, {1, 0}}, Case{{1, 0}, 0, 1, {0, 0}},
                        Case{{1, 0}, 2, 1, {2, 0}}, Case{{1, 0}, 3, 0, untouched},
                        Case{{0, 1}, 0, 2, {0, 0}}, Case{{0, 1}, 1, 0, untouched}}) {
    Vector<T> out = point<T>({9, 9});
    EXPECT_EQ(edge.intersects(point<T>(c.normal), c.offset, out), c.result);
    EXPECT_EQ(valuesOf(out), c.out);
  }
}

TEST(EdgeHyperplane, IntEdgesRefuseAndSizesAreChecked) {
  Vector<int> out;
  expectError<TypeError>(
      [&] { edgeOf<int>({0, 0}, {2, 0}).intersects(point<int>({1, 0}), 1, out); },
      "Method not available for type 'int'", "int Edge<int>::intersects(...)");
  Vector<float> fout;
  expectError<SizeError>(
      [&] { edgeOf<float>({0, 0}, {2, 0}).intersects(point<float>({1, 0, 0}), 1, fout); },
      "The two vectors have different sizes", "T Vector<T>::scalarProduct(const Vector&) const");
}

TYPED_TEST(EdgeReal, ProjectedSegmentsMeetAtClosedEndsButNeverWhenParallel) {
  using T = TypeParam;
  struct Case {
    Edge<T> p, q;
    bool segment, line;
    std::vector<T> point;
  };
  // In order: an inner crossing, a touch at an end vertex, a collinear overlap that counts as
  // parallel, a point (1, 0) on p that q reaches only when extended to its line, and a zero-length
  // edge, which has no direction and also counts as parallel even though it lies on q.
  const Case cases[] = {
      {edgeOf<T>({0, 0}, {2, 2}), edgeOf<T>({0, 2}, {2, 0}), true, true, {1, 1}},
      {edgeOf<T>({0, 0}, {2, 0}), edgeOf<T>({2, 0}, {3, 5}), true, true, {2, 0}},
      {edgeOf<T>({0, 0}, {2, 0}), edgeOf<T>({1, 0}, {3, 0}), false, false, {}},
      {edgeOf<T>({0, 0}, {2, 0}), edgeOf<T>({1, 1}, {1, 2}), false, true, {1, 0}},
      {edgeOf<T>({1, 1}, {1, 1}), edgeOf<T>({0, 0}, {2, 2}), false, false, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.p.projectionIntersects(c.q, 0, 1), c.segment);
    EXPECT_EQ(c.p.projectionIntersectsLine(c.q, 0, 1), c.line);
    // Three elements make both outcomes visible: a hit shrinks the vector to two coordinates, a
    // miss must neither write nor resize.
    Vector<T> out = point<T>({5, 5, 5});
    EXPECT_EQ(c.p.projectionIntersectsLine(c.q, 0, 1, &out), c.line);
    EXPECT_EQ(valuesOf(out), c.line ? c.point : (std::vector<T>{5, 5, 5}));
  }
}

TEST(EdgeProjection, TheFirstAxisGivenIsElementZero) {
  const Edge<float> p = edgeOf<float>({0, 0, 1}, {4, 0, 1});
  const Edge<float> q = edgeOf<float>({1, 9, -1}, {1, 9, 3});
  Vector<float> out;
  ASSERT_TRUE(p.projectionIntersects(q, 0, 2, &out));
  EXPECT_EQ(valuesOf(out), (std::vector<float>{1, 1}));
  ASSERT_TRUE(p.projectionIntersects(q, 2, 0, &out));
  EXPECT_EQ(valuesOf(out), (std::vector<float>{1, 1}));
  // The crossing above is (1, 1) in either axis order and cannot show a swap. Here x = 1 meets z =
  // 2, so axes 2, 0 must give (2, 1).
  const Edge<float> r = edgeOf<float>({0, 0, 0}, {2, 0, 4});
  ASSERT_TRUE(r.projectionIntersects(q, 2, 0, &out));
  EXPECT_EQ(valuesOf(out), (std::vector<float>{2, 1}));
}

TEST(EdgeProjection, IntCrossingPointsAreTruncatedTowardZero) {
  const Edge<int> p = edgeOf<int>({0, 0}, {2, 1});
  Vector<int> out;
  ASSERT_TRUE(p.projectionIntersects(edgeOf<int>({1, -5}, {1, 5}), 0, 1, &out));
  EXPECT_EQ(valuesOf(out), (std::vector<int>{1, 0}));
  // The crossing is at y = -0.5, which becomes 0; rounding down would give -1.
  ASSERT_TRUE(edgeOf<int>({0, 0}, {-2, -1}).projectionIntersects(edgeOf<int>({-1, -5}, {-1, 5}),
                                                                 0, 1, &out));
  EXPECT_EQ(valuesOf(out), (std::vector<int>{-1, 0}));
}

TEST(EdgeProjection, IntTestsAreExactWherePlainIntProductsOverflow) {
  // The cross products reach 4e18, beyond 32 bits: a near-miss must stay a miss.
  const Edge<int> p = edgeOf<int>({-2000000000, -2000000000}, {2000000000, 2000000000});
  EXPECT_TRUE(p.projectionIntersects(edgeOf<int>({-2000000000, 2000000000},
                                                 {2000000000, -2000000000}),
                                     0, 1));
  // Seen from the diagonal, x - y is 1 at one end and 2 at the other, so both ends lie on the same
  // side. In the next case it is 1 and -1, and the edge crosses.
  EXPECT_FALSE(p.projectionIntersects(edgeOf<int>({1, 0}, {2000000000, 1999999998}), 0, 1));
  EXPECT_TRUE(p.projectionIntersects(edgeOf<int>({1, 0}, {2000000000, 2000000001}), 0, 1));
}

TEST(EdgeProjection, DoubleAndLongDoubleCrossingPointsKeepTheirPrecision) {
  // N = -2 (1 + 1e-9) has no float of its own: rounded to single precision it would put the
  // crossing at x = 1.
  const Edge<double> p = edgeOf<double>({0, 0}, {3, 0});
  Vector<double> out;
  ASSERT_TRUE(p.projectionIntersects(edgeOf<double>({1 + 1e-9, -1}, {1 + 1e-9, 1}), 0, 1, &out));
  EXPECT_NEAR(out[0], 1 + 1e-9, 1e-15);
  const Edge<long double> lp = edgeOf<long double>({0, 0}, {3, 0});
  const long double x = 1 + 1e-12L;
  Vector<long double> lout;
  ASSERT_TRUE(lp.projectionIntersects(edgeOf<long double>({x, -1}, {x, 1}), 0, 1, &lout));
  // EXPECT_NEAR compares as double, whose spacing just above 1 is about 2.2e-16. A tolerance of
  // 1e-17 thus requires both values to round to the same double.
  EXPECT_NEAR(lout[0], x, 1e-17L);
}

TEST(EdgeProjection, AShallowOutputOfAnotherSizeIsRefused) {
  float storage[3] = {0, 0, 0};
  // The edges do cross, so a two-element result is due and the three-element shallow vector has to
  // be refused.
  Vector<float> shallow(3, storage);
  expectError<UsageError>(
      [&] {
        edgeOf<float>({0, 0}, {2, 2}).projectionIntersects(edgeOf<float>({0, 2}, {2, 0}), 0, 1,
                                                           &shallow);
      },
      "This is a shallow vector, cannot be resized without data",
      "void Vector<T>::setSize(const int,T*)");
}

}  // namespace
