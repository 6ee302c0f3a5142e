/*
 * Tests Douglas-Peucker decimation twice over: on small curves whose result can be worked out by
 * hand, and on random polylines against a plain recursive version of the rule. Every run goes
 * through decimated, which hands back the reduced curve so that it can be set beside its input. In
 * the recursive version split marks the inner vertices to keep, using the distance from reference,
 * and referenceDecimation then settles the ends. Results are compared exactly, so both sides must
 * also agree on ties and rounding.
 */
#include "geometry/douglaspeuckercurvedecimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/sizeerror.h"
#include "tests/common/testing.h"
#include "tests/geometry/curves_testing.h"

namespace {

// apply reduces the curve in place. Taking the parameter by value leaves the caller's curve object
// available for comparison.
template <class T>
Curve<T> decimated(Curve<T> curve, int tolerance) {
  DouglasPeuckerCurveDecimation<T> decimation;
  decimation.setTolerance(tolerance);
  decimation.apply(curve);
  return curve;
}

TEST(DecimationExample, TheClosedFivePointOutlineLosesItsMiddleVertex) {
  // The vertex (5, 0) lies on the chord from (0, 0) to (10, 0), so its distance is 0 and it goes.
  // The corners are all farther than 1 from their chords.
  const Curve<float> outline = curveOf<float>({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}});
  const Curve<float> result = decimated(outline, 1);
  EXPECT_TRUE(result.isClosed());
  EXPECT_EQ(verticesOf(result), (Rows<float>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
  EXPECT_NE(result.getServer(), outline.getServer());
}

TEST(DecimationExample, VerticesOnTheChordOrAtTheToleranceGo) {
  EXPECT_EQ(verticesOf(decimated(curveOf<int>({{0, 0}, {5, 0}, {10, 0}}, true), 0)),
            (Rows<int>{{0, 0}, {10, 0}}));
  // A vertex stays only if its distance exceeds the tolerance: at tolerance 2 a distance of 2 goes
  // and the 3 below stays.
  EXPECT_EQ(verticesOf(decimated(curveOf<int>({{0, 0}, {5, 2}, {10, 0}}, true), 2)),
            (Rows<int>{{0, 0}, {10, 0}}));
  EXPECT_EQ(verticesOf(decimated(curveOf<int>({{0, 0}, {5, 3}, {10, 0}}, true), 2)),
            (Rows<int>{{0, 0}, {5, 3}, {10, 0}}));
}

TEST(DecimationClosure, OpenCurvesStayOpenWithBothEnds) {
  // The chord from (0, 0) to (3, 4) has length 5. The vertex (2, 0) is 8 / 5 = 1.6 away and stays;
  // (1, 0.1) is then only 0.1 from the chord to (2, 0) and goes.
  const Curve<double> zigzag = curveOf<double>({{0, 0}, {1, 0.1}, {2, 0}, {3, 4}}, true);
  const Curve<double> result = decimated(zigzag, 1);
  EXPECT_TRUE(result.isOpen());
  EXPECT_EQ(verticesOf(result), (Rows<double>{{0, 0}, {2, 0}, {3, 4}}));
  // The ends of an open curve are not measured, so even two coincident vertices both remain.
  for (const Curve<double>& small : {curveOf<double>({{1, 2}}, true),
                                     curveOf<double>({{1, 2}, {1, 2}}, true)}) {
    const Curve<double> same = decimated(small, 3);
    EXPECT_TRUE(same.isOpen());
    EXPECT_EQ(verticesOf(same), verticesOf(small));
  }
  EXPECT_EQ(decimated(Curve<double>(2, 0, 0, 0, true), 1).getNumVertices(), 0);
}

TEST(DecimationClosure, AClosedPairIsMeasuredPointToPoint) {
  // With two vertices the chord that closes the curve has no length, so the plain distance counts:
  // 8 exceeds 1 and 0.5 does not. One vertex is always left.
  EXPECT_EQ(verticesOf(decimated(curveOf<float>({{0, 0}, {8, 0}}), 1)),
            (Rows<float>{{0, 0}, {8, 0}}));
  EXPECT_EQ(verticesOf(decimated(curveOf<float>({{0, 0}, {0.5f, 0}}), 1)),
            (Rows<float>{{0, 0}}));
  EXPECT_EQ(verticesOf(decimated(curveOf<float>({{3, 3}}), 1)), (Rows<float>{{3, 3}}));
}

TEST(DecimationChord, AnOutlineThatRepeatsItsStartKeepsItsCorners) {
  // First and last vertex coincide, so the first pass measures distances to a point: (5, 5) is
  // about 7.07 away and splits the range. The closing test then drops the repeated start, which is
  // at distance 0 from its neighbour.
  const Curve<float> repeated = curveOf<float>({{0, 0}, {5, 0}, {5, 5}, {0, 5}, {0, 0}});
  EXPECT_EQ(verticesOf(decimated(repeated, 1)), (Rows<float>{{0, 0}, {5, 0}, {5, 5}, {0, 5}}));
  const Curve<float> loop = curveOf<float>({{0, 0}, {3, 3}, {6, 0}, {3, -3}, {0, 0}}, true);
  EXPECT_EQ(verticesOf(decimated(loop, 1)), verticesOf(loop));
}

TEST(DecimationShape, SpatialCurvesKeepTheirCoordinatesAndLineCurvesAreRefused) {
  // The final argument is the number of coordinates. The third one has to come through unchanged
  // for the vertices that remain.
  const Curve<double> spatial =
      curveOf<double>({{0, 0, 1}, {5, 0, 2}, {10, 0, 3}, {10, 10, 4}}, true, 3);
  const Curve<double> result = decimated(spatial, 1);
  EXPECT_EQ(result.getSpace(), 3);
  EXPECT_EQ(verticesOf(result), (Rows<double>{{0, 0, 1}, {10, 0, 3}, {10, 10, 4}}));
  Curve<double> line = curveOf<double>({{0}, {1}}, false, 1);
  expectError<SizeError>([&] { DouglasPeuckerCurveDecimation<double>().apply(line); },
                         "The curve has fewer than two coordinates",
                         "void DouglasPeuckerCurveDecimation<T>::apply(Curve<T>&)");
}

// The rule written directly: recursive halving of the range at the farthest vertex, then the end
// test of a closed curve against its neighbours.
struct Point {
  float x, y;
};

// The distance to the foot of the perpendicular, in single precision.
float norm(float x, float y) { return std::sqrt(x * x + y * y); }

float reference(Point p, Point a, Point b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  // A chord without length would make the division below 0 / 0, so the distance to its single
  // point is used.
  if (dx == 0 && dy == 0) return norm(p.x - a.x, p.y - a.y);
  const float length = norm(dx, dy);
  // The position of the foot along the chord, not limited to 0..1, so the distance is to the whole
  // line. For p (5, 3), a (0, 0), b (10, 0): t = 50 / 10 / 10 = 0.5, the foot is (5, 0) and the
  // distance 3. Reordering the arithmetic can change the rounding and so decide a tie differently.
  const float t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / length / length;
  return norm(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

void split(const std::vector<Point>& v, int first, int last, float tolerance,
           std::vector<bool>& kept) {
  int farthest = -1;
  float best = 0;
  for (int i = first + 1; i < last; ++i) {
    const float d = reference(v[i], v[first], v[last]);
    // The strict comparison lets the first of several equally far vertices win; another choice
    // would split elsewhere and could keep other vertices.
    if (farthest < 0 || d > best) {
      farthest = i;
      best = d;
    }
  }
  // Covers a range with no inner vertex, which ends the recursion, as well as one that lies wholly
  // within the tolerance.
  if (farthest < 0 || best <= tolerance) return;
  kept[farthest] = true;
  split(v, first, farthest, tolerance, kept);
  split(v, farthest, last, tolerance, kept);
}

std::vector<Point> referenceDecimation(const std::vector<Point>& v, bool open, float tolerance) {
  const int n = int(v.size());
  std::vector<bool> kept(n, false);
  // Needs at least one vertex, and the closed case below at least two. The random test starts at
  // three.
  kept[0] = kept[n - 1] = true;
  split(v, 0, n - 1, tolerance, kept);
  if (!open) {
    // The neighbours are those of the input, whether kept or not. The first vertex is tested only
    // if the last one stayed, so at most one of the two is dropped.
    kept[n - 1] = reference(v[n - 1], v[0], v[n - 2]) > tolerance;
    if (kept[n - 1]) kept[0] = reference(v[0], v[1], v[n - 1]) > tolerance;
  }
  std::vector<Point> result;
  for (int i = 0; i < n; ++i)
    if (kept[i]) result.push_back(v[i]);
  return result;
}

TEST(DecimationOracle, AgreesWithTheRecursiveRuleOnRandomPolylines) {
  std::mt19937 random(150);
  std::uniform_int_distribution<int> coordinate(-40, 40);
  for (int trial = 0; trial < 60; ++trial) {
    const bool open = trial % 2 == 0;
    // Sizes run from 3 to 298.
    const int n = 3 + trial * 5;
    Curve<float> curve(2, n, 0, 0, open);
    std::vector<Point> points;
    // A random walk with integer steps: distances of whole and half units make ties frequent.
    float x = 0, y = 0;
    for (int i = 0; i < n; ++i) {
      // Integer division truncates towards zero, so steps range from -10 to 10 and a step of zero
      // is the most frequent, which also yields repeated points.
      x += coordinate(random) / 4;
      y += coordinate(random) / 4;
      curve[i][0] = x;
      curve[i][1] = y;
      points.push_back({x, y});
    }
    // Tolerances cycle through 0 to 6 while closure alternates; as 7 is odd, each tolerance meets
    // both open and closed curves.
    const int tolerance = trial % 7;
    const Curve<float> result = decimated(curve, tolerance);
    const std::vector<Point> expected = referenceDecimation(points, open, float(tolerance));
    // A fatal check, because the loop below would index past the end of a shorter expected list.
    ASSERT_EQ(result.getNumVertices(), int(expected.size())) << trial;
    for (int i = 0; i < result.getNumVertices(); ++i) {
      EXPECT_EQ(result[i][0], expected[i].x) << trial << " " << i;
      EXPECT_EQ(result[i][1], expected[i].y) << trial << " " << i;
    }
  }
}

}  // namespace
