#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <typeinfo>

#include "core/matherror.h"
#include "core/sizeerror.h"
#include "core/typeerror.h"
#include "core/usageerror.h"
#include "core/valueerror.h"
#include "geometry/curvestack.h"
#include "geometry/quadmesh.h"
#include "tests/common/testing.h"
#include "tests/geometry/curves_testing.h"
#include "tests/geometry/surfaces_testing.h"

namespace {

// The cone of radius 4 - z / 2, and a cylinder of radius 2.
double cone(double z) { return 4 - z / 2; }
double cylinder(double) { return 2; }

template <class T>
class StackResamplingReal : public ::testing::Test {};
TYPED_TEST_SUITE(StackResamplingReal, RealTypes);

// Polygons of 32 c vertices on the cone: resampled to 32 they keep every c-th vertex, so each
// column is a straight generator of the cone, and its samples are evenly spaced in height.
TYPED_TEST(StackResamplingReal, ColumnsOfAConeAreEvenlySpacedGenerators) {
  using T = TypeParam;
  const std::vector<double> heights = {0, 0.3, 1.1, 2, 3.7, 4};
  const std::vector<int> sizes = {32, 64, 96, 160, 128, 64};
  CurveStack<T> stack = ringStack<T>(heights, sizes, cone);
  // Each level starts elsewhere on the cone: matching turns it back under the level below.
  for (int k = 1; k < 6; ++k) stack[k].setOrigin(sizes[k] / 32 * (5 * k % 32));
  const QuadMesh<T> mesh = stack.resample(12, 32);
  ASSERT_EQ(mesh.getHeight(), 12);
  ASSERT_EQ(mesh.getWidth(), 32);
  EXPECT_FALSE(mesh.isOpen());
  EXPECT_EQ(mesh.getSpace(), 3);
  for (int l = 0; l < 12; ++l) {
    const double z = 4.0 * l / 11;
    for (int j = 0; j < 32; ++j) {
      const double a = 2 * M_PI * j / 32;
      const Vector<T>& v = mesh[l][j];
      EXPECT_NEAR(double(v[0]), cone(z) * std::cos(a), 4 * closeTo<T>()) << l << " " << j;
      EXPECT_NEAR(double(v[1]), cone(z) * std::sin(a), 4 * closeTo<T>()) << l << " " << j;
      EXPECT_NEAR(double(v[2]), z, 4 * closeTo<T>()) << l << " " << j;
    }
  }
}

// The arc length from the start of a polyline to a point on it.
double arcPosition(const std::vector<Vector<double>>& polyline, const Vector<double>& p) {
  double walked = 0;
  for (std::size_t k = 1; k < polyline.size(); ++k) {
    const double span = polyline[k].distance(polyline[k - 1]);
    const double from = p.distance(polyline[k - 1]);
    if (std::abs(from + p.distance(polyline[k]) - span) < 1e-9) return walked + from;
    walked += span;
  }
  ADD_FAILURE() << "the point is off the polyline";
  return -1;
}

// Ellipses of many sizes that start at other angles: each column of the mesh is spread evenly
// over the arc length of the column through the levels resampled to the width, each turned to
// line up with the one below.
TEST(StackResampling, ColumnsAreEvenlySpacedAlongTheirLength) {
  CurveStack<double> stack;
  const double heights[] = {0, 0.4, 0.5, 1.7, 2.9};
  for (int k = 0; k < 5; ++k) {
    Curve<double> level = ellipse<double>(40 + 9 * k, 3 + 0.2 * k, 2, 0.1 * k, 0);
    level.setOrigin(7 * k);
    Curve<double> lifted(3, level.getNumVertices(), 0, 0, false);
    for (int i = 0; i < level.getNumVertices(); ++i)
      lifted[i] = point<double>({level[i][0], level[i][1], heights[k]});
    stack.append(lifted);
  }
  QuadMesh<double> mesh(3, 9, 25, 0, 0, true);
  Curve<double> view(mesh[4]);
  stack.resample(mesh);
  EXPECT_FALSE(mesh.isOpen());
  EXPECT_EQ(mesh.getHeight(), 9);
  EXPECT_EQ(verticesOf(view), verticesOf(mesh[4]));
  std::vector<Curve<double>> rows;
  for (int k = 0; k < 5; ++k) {
    rows.push_back(stack[k].resample(25));
    if (k > 0) rows[k].match(rows[k - 1]);
  }
  EXPECT_EQ(verticesOf(mesh[0]), verticesOf(rows[0]));
  EXPECT_EQ(verticesOf(mesh[8]), verticesOf(rows[4]));
  for (int j = 0; j < 25; ++j) {
    std::vector<Vector<double>> column;
    double length = 0;
    for (int k = 0; k < 5; ++k) {
      column.push_back(rows[k][j]);
      if (k > 0) length += column[k].distance(column[k - 1]);
    }
    for (int l = 0; l < 9; ++l)
      EXPECT_NEAR(arcPosition(column, mesh[l][j]), length * l / 8, 1e-9) << l << " " << j;
  }
}

TEST(StackResampling, AnOpenStackGivesASheetKeepingTheEndsOfItsLevels) {
  const std::vector<double> heights = {0, 1, 3};
  const CurveStack<double> stack = ringStack<double>(heights, {30, 41, 17}, cone, true);
  const QuadMesh<double> mesh = stack.resample(5, 11);
  EXPECT_TRUE(mesh.isOpen());
  EXPECT_EQ(mesh.getShapeType(), OpenQuadMeshShape);
  EXPECT_EQ(verticesOf(mesh[0]), verticesOf(stack[0].resample(11)));
  EXPECT_EQ(verticesOf(mesh[4]), verticesOf(stack[2].resample(11)));
  EXPECT_EQ(mesh[0][0][0], cone(0));
  EXPECT_EQ(mesh[4][10][1], stack[2][16][1]);
}

TEST(StackResampling, Failures) {
  const CurveStack<double> stack = ringStack<double>({0, 1}, {8, 8}, cone);
  expectError<SizeError>([&] { stack.resample(-1, 4); },
                         "The mesh height and width must not be negative",
                         "QuadMesh<T> CurveStack<T>::resample(int, int) const");
  QuadMesh<double> ragged(3, 3, 4, 0, 0, false);
  static_cast<CurveStack<double>&>(ragged).insert(1, Curve<double>(3, 2, 0, 0, false));
  expectError<SizeError>([&] { stack.resample(ragged); },
                         "Curve size is not constant along the curve stack",
                         "void CurveStack<T>::resample(QuadMesh<T>&) const");
  CurveStack<double> plain(stack);
  plain.VertexStack<double>::insert(1u, Vertices<double>(3, 5, 0, 0));
  EXPECT_THROW(plain.resample(2, 4), std::bad_cast);
  // A mesh of width 0 takes the closure only.
  QuadMesh<double> empty(3, 2, 0, 0, 0, true);
  stack.resample(empty);
  EXPECT_FALSE(empty.isOpen());
  // The int curve resampling refuses closed levels, and open ones of two vertices or more.
  CurveStack<int> closed(3, 2, 3, 0, 0, false);
  expectError<TypeError>([&] { closed.resample(3, 3); }, "Method not available for type 'int'",
                         "void Curve<T>::resamplePolygon(Curve&) const");
  CurveStack<int> open(3, 2, 3, 0, 0, true);
  expectError<TypeError>([&] { open.resample(3, 3); }, "Method not available for type 'int'",
                         "int Vector<int>::norm() const");
}

// A stack cut through a cone mesh: every cut lies on the cone, at its own height; at the
// mesh's own heights the cut is the mesh level itself.
TYPED_TEST(StackResamplingReal, ACutOfAConeHasTheRadiusOfItsHeight) {
  using T = TypeParam;
  const std::vector<double> meshHeights = {0, 0.5, 1.5, 1.75, 3, 4};
  const QuadMesh<T> mesh = ringMesh<T>(meshHeights, 20, cone);
  const std::vector<double> heights = {2.2, 0.1, 3.99, 1.5, 0.5, 3.2, 0};
  CurveStack<T> stack;
  for (double z : heights) stack.append(curveOf<T>({{T(1), T(0), T(z)}}, false, 3));
  const QuadMesh<T> cut = stack.interpolate(mesh);
  ASSERT_EQ(cut.getHeight(), int(heights.size()));
  ASSERT_EQ(cut.getWidth(), 20);
  EXPECT_EQ(cut.getSpace(), 3);
  for (std::size_t i = 0; i < heights.size(); ++i)
    for (int j = 0; j < 20; ++j) {
      const double a = 2 * M_PI * j / 20;
      const Vector<T>& v = cut[int(i)][j];
      EXPECT_NEAR(double(v[0]), cone(heights[i]) * std::cos(a), closeTo<T>()) << i << " " << j;
      EXPECT_NEAR(double(v[1]), cone(heights[i]) * std::sin(a), closeTo<T>()) << i << " " << j;
      EXPECT_NEAR(double(v[2]), heights[i], closeTo<T>());
    }
  const CurveStack<T> own(mesh);
  const QuadMesh<T> same = own.interpolate(mesh);
  for (int l = 0; l < mesh.getHeight(); ++l) EXPECT_EQ(verticesOf(same[l]), verticesOf(mesh[l]));
}

// The wavy tube of the fixture rises along each column at its own pace; the cut and the error
// against the whole cut come from an independent linear cut and scipy's k-d tree.
TEST(StackCutting, ATubeCutAtContourHeightsMatchesTheOracle) {
  const CurveStack<double> stack(surfacesFixture("cut_stack.cs"));
  const QuadMesh<double> mesh(surfacesFixture("cut_mesh.qm"));
  const std::vector<double> expected = fixtureNumbers("cut_expected.txt");
  const int n = stack.getHeight();
  const int width = mesh.getWidth();
  ASSERT_EQ(expected.size(), std::size_t(n * width * 3 + n));
  const QuadMesh<double> cut = stack.interpolate(mesh);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < width; ++j)
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(cut[i][j][k], expected[(i * width + j) * 3 + k], 1e-12) << i << " " << j;
  const Vector<double> errors = stack.resamplingError(mesh);
  ASSERT_EQ(errors.getSize(), n);
  for (int i = 0; i < n; ++i) EXPECT_NEAR(errors[i], expected[n * width * 3 + i], 1e-12) << i;
}

TEST(StackCutting, VerticesBeyondTheMeshAndLevelsWithoutHeightStayAtZero) {
  const QuadMesh<double> mesh = ringMesh<double>({1, 2, 3}, 6, cylinder);
  CurveStack<double> stack;
  stack.append(curveOf<double>({{5, 5, 0.5}}, false, 3));
  stack.append(Curve<double>());
  stack.append(curveOf<double>({{5, 5, 2.5}}, false, 3));
  stack.append(curveOf<double>({{5, 5}}, false, 2));
  stack.append(curveOf<double>({{5, 5, 3.5}}, false, 3));
  const QuadMesh<double> cut = stack.interpolate(mesh);
  ASSERT_EQ(cut.getHeight(), 5);
  for (int i : {0, 1, 3, 4})
    for (int j = 0; j < 6; ++j) EXPECT_EQ(verticesOf(cut[i])[j], (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(cut[2][0][2], 2.5);
  EXPECT_NEAR(cut[2][0][0], 2, 1e-15);
}

TEST(StackCutting, Failures) {
  const CurveStack<double> stack = ringStack<double>({0.5}, {4}, cylinder);
  const char* where = "QuadMesh<T> CurveStack<T>::interpolate(const QuadMesh<T>&) const";
  expectError<SizeError>([&] { stack.interpolate(ringMesh<double>({0}, 4, cylinder)); },
                         "The mesh has fewer than two levels", where);
  expectError<SizeError>([&] { stack.interpolate(QuadMesh<double>(2, 3, 4, 0, 0, false)); },
                         "The mesh is not three-dimensional", where);
  QuadMesh<double> ragged = ringMesh<double>({0, 1, 2}, 4, cylinder);
  static_cast<CurveStack<double>&>(ragged).insert(1, Curve<double>(3, 2, 0, 0, false));
  expectError<SizeError>([&] { stack.interpolate(ragged); },
                         "Curve size is not constant along the curve stack", where);
  // int cuts nothing: the edge refuses the first cut; without cuts the result has no vertex.
  const QuadMesh<int> mesh(3, 2, 4, 0, 0, false);
  CurveStack<int> ints(3, 1, 1, 0, 0, false);
  expectError<TypeError>([&] { ints.interpolate(mesh); }, "Method not available for type 'int'",
                         "int Edge<int>::intersects(...)");
  EXPECT_EQ(CurveStack<int>().interpolate(mesh).getHeight(), 0);
  EXPECT_EQ(ints.interpolate(QuadMesh<int>(3, 2, 0, 0, 0, false)).getNumVertices(), 0);
}

// The error of a level is measured to the nearest vertex of the whole cut: a vertex far from
// the cut at its own level's height but near another level's cut counts as near.
TYPED_TEST(StackResamplingReal, ErrorsMeasureToTheWholeCut) {
  using T = TypeParam;
  const QuadMesh<T> mesh = ringMesh<T>({0, 1, 2, 3}, 4, cylinder);
  CurveStack<T> stack;
  stack.append(curveOf<T>({{2, 0, 0}, {0, T(-2.25), 0}}, false, 3));
  stack.append(curveOf<T>({{T(-2), 0, 3}, {2, 0, T(0.5)}}, false, 3));
  stack.append(curveOf<T>({{0, 3, T(1.5)}}, false, 3));
  const Vector<T> errors = stack.resamplingError(mesh);
  ASSERT_EQ(errors.getSize(), 3);
  EXPECT_NEAR(double(errors[0]), 0.25, closeTo<T>());
  EXPECT_NEAR(double(errors[1]), 0.5, closeTo<T>());
  EXPECT_NEAR(double(errors[2]), 1, closeTo<T>());
  // One value per level of the stack, whatever the height of the mesh.
  EXPECT_EQ(stack.resamplingError(ringMesh<T>({0, 3}, 4, cylinder)).getSize(), 3);
}

TEST(StackResamplingErrors, EmptyCutsAndLevelsAndIntegers) {
  const QuadMesh<double> mesh = ringMesh<double>({0, 1}, 4, cylinder);
  expectError<UsageError>([&] { CurveStack<double>().resamplingError(mesh); }, "The shape is empty",
                          "void KDTree<T>::setShape(Shape<T>&)");
  CurveStack<double> stack = ringStack<double>({0.5}, {4}, cylinder);
  stack.append(Curve<double>());
  expectError<SizeError>([&] { stack.resamplingError(mesh); }, "This vector is empty.",
                         "T Vector<T>::max() const");
  expectError<TypeError>([] { CurveStack<int>().resamplingError(QuadMesh<int>()); },
                         "Undocumented type error", "<unknown>");
}

// Two circles of 5,000 vertices at nearly one height: the cut at each is the mesh's end level,
// the circle resampled to the width, so the error is the largest distance from the circle's
// vertices to w points spaced evenly around it, between 2 sin((pi / w - pi / 5000) / 2) and
// 2 sin(pi / (2 w)): it falls with w wherever the search looks. The bound lies between the two
// limits of 39 and 40 points, so the search must find 40, the first width of a direct scan
// that meets it.
TEST(OptimalResampling, FindsTheSmallestWidthOfADirectScan) {
  const int n = 5000;
  const CurveStack<double> stack =
      ringStack<double>({0, 0.001}, {n, n}, [](double) { return 1.0; });
  const double below = 2 * std::sin((M_PI / 39 - M_PI / n) / 2);
  const double above = 2 * std::sin(M_PI / 80);
  ASSERT_LT(above, below);
  const double bound = (above + below) / 2;
  unsigned int height = 0, width = 0;
  const double error = stack.optimalResampling(bound, height, width);
  unsigned int scanned = 3;
  while (stack.resamplingError(stack.resample(2, int(scanned))).max() > bound) ++scanned;
  EXPECT_EQ(scanned, 40u);
  EXPECT_EQ(width, scanned);
  EXPECT_EQ(height, 2u);
  EXPECT_EQ(error, stack.resamplingError(stack.resample(2, 40)).max());
}

// Levels of 4 vertices: the first trial (4 points) meets the bound and the search compares 3
// and 4 points, each with its own matching height: the vertical extent of 5 over the step of
// the first level resampled to that many points, rounded half to even.
TEST(OptimalResampling, ComparesThreeAndFourPointsDirectly) {
  // An equilateral triangle with a doubled corner: 3 samples meet all its vertices (up to
  // rounding), 4 samples miss two of them by a quarter of a side.
  const double r3 = std::sqrt(3.0);
  CurveStack<double> prism;
  for (double z : {0.0, 5.0})
    prism.append(curveOf<double>({{0, 0, z}, {1, 0, z}, {1, 0, z}, {0.5, r3 / 2, z}}, false, 3));
  unsigned int height = 0, width = 0;
  EXPECT_NEAR(prism.optimalResampling(10.0, height, width), 0.0, 1e-12);
  EXPECT_EQ(width, 3u);
  EXPECT_EQ(height, 5u);
  // A square prism: 4 samples meet every corner and win, with 5 levels for steps of 1.
  CurveStack<double> square;
  for (double z : {0.0, 1.0, 5.0})
    square.append(curveOf<double>({{0, 0, z}, {1, 0, z}, {1, 1, z}, {0, 1, z}}, false, 3));
  EXPECT_EQ(square.optimalResampling(10.0, height, width), 0.0);
  EXPECT_EQ(width, 4u);
  EXPECT_EQ(height, 5u);
}

// No level above 3 vertices: the first level serves, and both out-parameters are written.
TEST(OptimalResampling, SmallLevelsTakeTheFirstLevel) {
  const double r3 = std::sqrt(3.0);
  CurveStack<double> stack;
  for (double z : {0.0, 2.0, 6.0})
    stack.append(curveOf<double>({{0, 0, z}, {1, 0, z}, {0.5, r3 / 2, z}}, false, 3));
  unsigned int height = 12345, width = 0;
  EXPECT_NEAR(stack.optimalResampling(0.5, height, width), 0.0, 1e-12);
  EXPECT_EQ(width, 3u);
  // 3 samples step along the sides of 1: 6 levels.
  EXPECT_EQ(height, 6u);
}

TEST(OptimalResampling, Failures) {
  const char* where = "T CurveStack<T>::optimalResampling(T, unsigned int&, unsigned int&) const";
  unsigned int height = 0, width = 0;
  expectError<SizeError>([&] { CurveStack<double>().optimalResampling(1.0, height, width); },
                         "This stack contains no curve",
                         "const Curve<T>& CurveStack<T>::getFirstCurve() const");
  CurveStack<double> point;
  for (double z : {0.0, 1.0}) point.append(curveOf<double>({{1, 1, z}, {1, 1, z}}, false, 3));
  expectError<MathError>([&] { point.optimalResampling(1.0, height, width); },
                         "The resampling step is zero", where);
  const CurveStack<double> flat = ringStack<double>({0, 0}, {8, 8}, cylinder);
  expectError<MathError>([&] { flat.optimalResampling(1.0, height, width); },
                         "The stack has no vertical extent", where);
  CurveStack<double> planar;
  for (int k = 0; k < 2; ++k) planar.append(ellipse<double>(8, 1, 2));
  expectError<SizeError>([&] { planar.optimalResampling(1.0, height, width); },
                         "The stack is not three-dimensional", where);
  CurveStack<int> closed(3, 2, 5, 0, 0, false);
  expectError<TypeError>([&] { closed.optimalResampling(1, height, width); },
                         "Method not available for type 'int'",
                         "void Curve<T>::resamplePolygon(Curve&) const");
  CurveStack<int> open(3, 2, 5, 0, 0, true);
  expectError<TypeError>([&] { open.optimalResampling(1, height, width); },
                         "Method not available for type 'int'", "int Vector<int>::norm() const");
}

// A bound that no mesh meets (zero, NaN) stops the doubling at the trial mesh limit.
TEST(OptimalResampling, AnUnreachableBoundStopsAtTheMeshLimit) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> angle(0, 2 * M_PI);
  CurveStack<double> stack;
  std::vector<double> angles(8);
  for (double& a : angles) a = angle(random);
  std::sort(angles.begin(), angles.end());
  for (double z : {0.0, 100.0}) {
    Curve<double> level(3, 8, 0, 0, false);
    for (int i = 0; i < 8; ++i)
      level[i] = point<double>({std::cos(angles[i]), std::sin(angles[i]), z});
    stack.append(level);
  }
  const std::string what = "The error bound is not met by a mesh of up to " +
                           std::to_string(CurveStack<double>::maxTrialVertices) + " vertices";
  const char* where = "T CurveStack<T>::optimalResampling(T, unsigned int&, unsigned int&) const";
  unsigned int height = 0, width = 0;
  expectError<ValueError>([&] { stack.optimalResampling(0.0, height, width); }, what, where);
  expectError<ValueError>(
      [&] { stack.optimalResampling(std::numeric_limits<double>::quiet_NaN(), height, width); },
      what, where);
}

}  // namespace
