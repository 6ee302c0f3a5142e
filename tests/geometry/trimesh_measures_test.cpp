/*
 * Checks what a triangle mesh computes from its geometry, such as area, volume, centroid, normals,
 * neighbours, point containment and closest points, against values worked out by hand. The typed
 * tests run the same body for the types in RealTypes and compare in double with a tolerance chosen
 * by type, while a separate test covers the int mesh. Simple solids give exact answers. The
 * L-shaped prism supplies a non-convex solid in a tilted position, whose reference answers come
 * from its two boxes in an untilted frame. The last test fixes which error, text and place each
 * refused call reports.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/matherror.h"
#include "core/rangeerror.h"
#include "core/sizeerror.h"
#include "core/typeerror.h"
#include "core/usageerror.h"
#include "geometry/trimesh.h"
#include "linalg/qavelsquarematrix.h"
#include "tests/common/testing.h"
#include "tests/geometry/trimesh_testing.h"

namespace {

template <class T>
class TriMeshReal : public ::testing::Test {};
TYPED_TEST_SUITE(TriMeshReal, RealTypes);

// Absolute error allowed for results near 1: about 17 rounding steps of float, or some 450 of
// double. Measures that grow with the size of the mesh need their own bound.
template <class T>
double tolerance() {
  return std::is_same_v<T, float> ? 2e-6 : 1e-13;
}

// The L-shaped prism, the boxes [0,2]x[0,1]x[0,h] and [0,1]x[1,2]x[0,h], turned by a rotation
// R and moved by t: the outline (0,0) (2,0) (2,1) (1,1) (1,2) (0,2) at z = 0 and z = h.
struct LPrism {
  static constexpr double h = 1.5;
  double R[3][3];
  double t[3] = {0.3, -1.2, 2.5};

  // Builds R as x times z, so a point turns about z first. A product of rotations is orthogonal,
  // and back() relies on that to undo R with its transpose instead of an inverse.
  LPrism() {
    // Rotations about z, then x, by angles of no special value.
    const double a = 0.7, b = -0.4;
    const double z[3][3] = {
        {std::cos(a), -std::sin(a), 0}, {std::sin(a), std::cos(a), 0}, {0, 0, 1}};
    const double x[3][3] = {
        {1, 0, 0}, {0, std::cos(b), -std::sin(b)}, {0, std::sin(b), std::cos(b)}};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        // R has no initialiser, so each entry must be cleared before the products are summed into
        // it.
        R[i][j] = 0;
        for (int k = 0; k < 3; ++k) R[i][j] += x[i][k] * z[k][j];
      }
  }
  // Maps prism coordinates to mesh coordinates as R p + t.
  std::array<double, 3> place(std::array<double, 3> p) const {
    std::array<double, 3> q;
    for (int i = 0; i < 3; ++i) q[i] = R[i][0] * p[0] + R[i][1] * p[1] + R[i][2] * p[2] + t[i];
    return q;
  }
  // Inverse of place(): the shift is taken off first, then the transposed R is applied, hence the
  // row index running where place() runs the column.
  std::array<double, 3> back(const Vector<double>& q) const {
    std::array<double, 3> p;
    for (int i = 0; i < 3; ++i)
      p[i] = R[0][i] * (q[0] - t[0]) + R[1][i] * (q[1] - t[1]) + R[2][i] * (q[2] - t[2]);
    return p;
  }
  // Builds the closed surface with outward normals: vertices 0 to 5 are the outline at z = 0 and 6
  // to 11 the same corners at z = h, so i and i + 6 stand above each other.
  TriMesh<double> mesh() const {
    const double outline[6][2] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    TriMesh<double> mesh(3, 12, 0, 0);
    for (int i = 0; i < 12; ++i) {
      const auto q = place({outline[i % 6][0], outline[i % 6][1], i < 6 ? 0 : h});
      mesh[i] = point<double>({q[0], q[1], q[2]});
    }
    // Each cap is a fan from its corner (0,0), which works although the L is not convex because
    // that corner sees the whole outline. The four triangles have areas 1, 0.5, 0.5 and 1,
    // together 3. The bottom fan swaps its last two corners so that it faces down.
    for (int i = 1; i < 5; ++i) {
      mesh.addTriangle(0, i + 1, i);
      mesh.addTriangle(6, i + 6, i + 7);
    }
    // Two triangles per side wall. The remainder closes the ring: for i = 5, j is 0 and the wall
    // joins corner 5 to corner 0.
    for (int i = 0; i < 6; ++i) {
      const int j = (i + 1) % 6;
      mesh.addTriangle(i, j, j + 6);
      mesh.addTriangle(i, j + 6, i + 6);
    }
    return mesh;
  }
  // Adds up, axis by axis, how far p lies outside the range of the box; an axis within range adds
  // nothing. For p = (3,2,0) and the box from (0,0,0) to (2,1,1.5) the excesses are 1, 1 and 0,
  // giving the square root of 2. Points inside give 0.
  static double boxDistance(const std::array<double, 3>& p, std::array<double, 3> low,
                            std::array<double, 3> high) {
    double sum = 0;
    for (int k = 0; k < 3; ++k) {
      const double d = std::max({low[k] - p[k], 0.0, p[k] - high[k]});
      sum += d * d;
    }
    return std::sqrt(sum);
  }
  // Distances to the two boxes in the prism's own frame.
  static double distance(const std::array<double, 3>& p) {
    // The distance to a union is the smaller of the distances to its parts. It is 0 throughout the
    // interior, so it equals the distance to the surface only for points outside.
    return std::min(boxDistance(p, {0, 0, 0}, {2, 1, h}), boxDistance(p, {0, 1, 0}, {1, 2, h}));
  }
};

TYPED_TEST(TriMeshReal, TheUnitCubeMeasuresAsACube) {
  using T = TypeParam;
  // cube() writes to stderr while it builds, so the capture has to start before the call.
  testing::internal::CaptureStderr();
  const TriMesh<T> cube = TriMesh<T>::cube();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "6\n");
  EXPECT_EQ(cube.getNumVertices(), 8);
  EXPECT_EQ(cube.getNumTriangles(), 12);
  EXPECT_NEAR(double(cube.area()), 6.0, tolerance<T>());
  EXPECT_NEAR(double(cube.volume()), 1.0, tolerance<T>());
  // The radius of the ball of equal volume: 4/3 pi r^3 = 1 gives r of about 0.62.
  EXPECT_NEAR(double(cube.equivalentRadius()), std::cbrt(3 / (4 * M_PI)), tolerance<T>());
  const Vector<T> centre = cube.centerOfGravity();
  ASSERT_EQ(centre.getSize(), 3);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(double(centre[k]), 0.5, tolerance<T>());
  // By symmetry a corner normal lies on the diagonal away from the centre: a coordinate of 0 gives
  // -1/sqrt(3), a coordinate of 1 gives +1/sqrt(3).
  for (int v = 0; v < 8; ++v)
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(double(cube.getNormal(v)[k]), (cube[v][k] == 0 ? -1 : 1) / std::sqrt(3.0),
                  tolerance<T>());
}

// The lists come back sorted, and a vertex shared by several triangles appears once.
TEST(TriMeshNeighbours, AreTheOtherCornersOfTheVertexTrianglesOnce) {
  const TriMesh<float> cube = quietCube<float>();
  EXPECT_EQ(cube.neighbours(0), (std::vector<int>{1, 3, 4, 5}));
  EXPECT_EQ(cube.neighbours(6), (std::vector<int>{1, 2, 5, 7}));
  EXPECT_EQ(cube.neighbours(1), (std::vector<int>{0, 2, 3, 5, 6}));
  // The triangle repeats corner 0, which must not make vertex 0 its own neighbour. Vertex 3
  // belongs to no triangle and has an empty list, while 4 is one past the last vertex.
  TriMesh<float> lone = meshOf<float>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}}, {{0, 0, 1}});
  EXPECT_EQ(lone.neighbours(0), (std::vector<int>{1}));
  EXPECT_EQ(lone.neighbours(3), std::vector<int>());
  expectError<RangeError>([&] { lone.neighbours(4); }, "Vertex position out of range",
                          "std::vector<int> TriMesh<T>::neighbours(int) const");
}

TYPED_TEST(TriMeshReal, SmoothingAveragesOneGenerationOfNeighbourNormals) {
  using T = TypeParam;
  TriMesh<T> cube = quietCube<T>();
  TriMesh<T> computed = quietCube<T>();
  // Zero generations must leave the computed normals exactly as they were.
  cube.smoothNormals(0);
  for (int v = 0; v < 8; ++v) EXPECT_EQ(cube.getNormal(v), computed.getNormal(v));
  cube.smoothNormals(1);
  // The sum includes the vertex's own normal. In units of 1/sqrt(3), vertex 0 with neighbours 1,
  // 3, 4 and 5 sums to (-1,-3,-1), of length sqrt(11). Vertex 1 with neighbours 0, 2, 3, 5 and 6
  // sums to (2,0,-2), which normalises to (1,0,-1)/sqrt(2).
  const double r11 = 1 / std::sqrt(11.0), r2 = 1 / std::sqrt(2.0);
  const double expected0[3] = {-r11, -3 * r11, -r11}, expected1[3] = {r2, 0, -r2};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(double(cube.getNormal(0)[k]), expected0[k], tolerance<T>());
    EXPECT_NEAR(double(cube.getNormal(1)[k]), expected1[k], tolerance<T>());
  }
  // Smoothed normals must be rescaled to unit length and still point away from the cube's centre.
  for (int v = 0; v < 8; ++v) {
    const Vector<T>& n = cube.getNormal(v);
    EXPECT_NEAR(double(n.norm()), 1.0, tolerance<T>());
    double outward = 0;
    for (int k = 0; k < 3; ++k) outward += double(n[k]) * (double(cube[v][k]) - 0.5);
    EXPECT_GT(outward, 0);
  }
  // Smoothing twice from the start is the second generation, not the first again.
  TriMesh<T> twice = quietCube<T>();
  twice.smoothNormals(2);
  EXPECT_FALSE(twice.getNormal(0) == cube.getNormal(0));
}

TYPED_TEST(TriMeshReal, QueriesOnTheUnitCube) {
  using T = TypeParam;
  const TriMesh<T> cube = quietCube<T>();
  struct Case {
    std::initializer_list<T> p;
    bool inside;
  };
  // The border counts as inside: a corner, an edge point and a face point are expected true, and a
  // point 0.01 above the top is expected false.
  const Case cases[] = {{{T(0.5), T(0.5), T(0.5)}, true},
                        {{2, 2, 2}, false},
                        {{0, 0, 0}, true},
                        {{T(0.5), 0, 0}, true},
                        {{T(0.5), T(0.5), 1}, true},
                        {{T(0.2), T(0.7), T(0.99)}, true},
                        {{T(0.5), T(0.5), T(1.01)}, false},
                        {{T(1.5), T(0.5), T(0.5)}, false},
                        {{T(0.9), T(0.1), T(0.1)}, true},
                        {{-1, -1, -1}, false}};
  for (const Case& c : cases) EXPECT_EQ(cube.contains(point<T>(c.p)), c.inside);
  Vector<T> q;
  EXPECT_NEAR(double(cube.closestPoint(point<T>({T(0.5), T(0.5), 2}), q)), 1.0, tolerance<T>());
  EXPECT_EQ(q, point<T>({T(0.5), T(0.5), 1}));
  // From inside, the distance is still measured to the surface: the top is 0.1 away, the nearest
  // side 0.25.
  EXPECT_NEAR(double(cube.closestPoint(point<T>({T(0.5), T(0.25), T(0.9)}), q)), 0.1, 1e-6);
  EXPECT_NEAR(double(q[2]), 1.0, tolerance<T>());
  // Beyond a corner the corner itself; vertex 0 is kept when no triangle is nearer.
  EXPECT_NEAR(double(cube.closestPoint(point<T>({2, 2, 2}), q)), std::sqrt(3.0), tolerance<T>());
  EXPECT_EQ(q, point<T>({1, 1, 1}));
  EXPECT_EQ(cube.closestPoint(point<T>({-1, 0, 0}), q), T(1));
  EXPECT_EQ(q, point<T>({0, 0, 0}));
}

TYPED_TEST(TriMeshReal, TheIcosphereApproachesTheSphere) {
  using T = TypeParam;
  const double r = 2;
  const std::array<double, 3> c = {1, -2, 3};
  // Four subdivisions turn 20 faces into 20 * 4^4 = 5120.
  TriMesh<T> sphere = icosphere<T>(4, r, c);
  EXPECT_EQ(sphere.getNumTriangles(), 5120);
  EXPECT_NEAR(double(sphere.area()) / (4 * M_PI * r * r), 1.0, 0.01);
  EXPECT_NEAR(double(sphere.volume()) / (4 * M_PI * r * r * r / 3), 1.0, 0.01);
  EXPECT_NEAR(double(sphere.equivalentRadius()) / r, 1.0, 0.01);
  const Vector<T> centre = sphere.centerOfGravity();
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(double(centre[k]), c[k], 1e-4);
  sphere.computeNormals();
  for (int v = 0; v < sphere.getNumVertices(); ++v) {
    double radial = 0;
    for (int k = 0; k < 3; ++k)
      radial += double(sphere.getNormal(v)[k]) * (double(sphere[v][k]) - c[k]) / r;
    // With unit normals and vertices at radius r this is the cosine of the angle to the radius, so
    // the bound allows about 0.8 degrees.
    EXPECT_GT(radial, 0.9999);
  }
  std::mt19937 random(4);
  std::uniform_real_distribution<double> coordinate(-1.3 * r, 1.3 * r);
  int tested = 0;
  while (tested < 60) {
    const std::array<double, 3> d = {coordinate(random), coordinate(random), coordinate(random)};
    const double distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Flat facets and the true sphere disagree close to the surface, so radii between 1.98 and
    // 2.02 are drawn again and do not count as tested.
    if (distance > 0.99 * r && distance < 1.01 * r) continue;
    const Vector<T> p = point<T>({T(c[0] + d[0]), T(c[1] + d[1]), T(c[2] + d[2])});
    EXPECT_EQ(sphere.contains(p), distance < r) << d[0] << " " << d[1] << " " << d[2];
    ++tested;
  }
}

TEST(TriMeshMeasures, TheLShapedPrismFollowsItsTwoBoxes) {
  const LPrism prism;
  const TriMesh<double> mesh = prism.mesh();
  // The L has area 2 + 1 = 3 and perimeter 8, so the volume is 3h = 4.5 and the area 6 + 8h = 18.
  EXPECT_NEAR(mesh.volume(), 3 * LPrism::h, 1e-12);
  EXPECT_NEAR(mesh.area(), 2 * 3 + 8 * LPrism::h, 1e-12);
  // Weighting the box centres by area gives x = (2 * 1 + 1 * 0.5) / 3 = 5/6, and y likewise. The
  // mean of the outline corners is 1 in both, which is what cog() is told apart by below.
  const auto expected = prism.place({5.0 / 6, 5.0 / 6, LPrism::h / 2});
  const Vector<double> centre = mesh.centerOfGravity();
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(centre[k], expected[k], 1e-12);
  // The vertex mean is not the centroid.
  EXPECT_GT(std::fabs(mesh.cog()[0] - expected[0]) + std::fabs(mesh.cog()[1] - expected[1]), 0.1);

  std::mt19937 random(7);
  std::uniform_real_distribution<double> x(-0.5, 2.5), z(-0.5, LPrism::h + 0.5);
  int inside = 0, outside = 0;
  while (inside + outside < 300) {
    // Points are drawn in the prism's own frame, where the expected answer is simple, and only
    // then placed for the query.
    const std::array<double, 3> p = {x(random), x(random), z(random)};
    // Points within 0.01 of a face plane are dropped, since rounding in the rotation could decide
    // them either way.
    bool nearFace = false;
    for (double plane : {0.0, 1.0, 2.0})
      nearFace |= std::fabs(p[0] - plane) < 0.01 || std::fabs(p[1] - plane) < 0.01;
    for (double plane : {0.0, LPrism::h}) nearFace |= std::fabs(p[2] - plane) < 0.01;
    if (nearFace) continue;
    // The second box is taken from y = 0 here, so the two overlap and the seam at y = 1 needs no
    // case of its own.
    const bool in = p[2] > 0 && p[2] < LPrism::h &&
                    ((p[0] > 0 && p[0] < 2 && p[1] > 0 && p[1] < 1) ||
                     (p[0] > 0 && p[0] < 1 && p[1] > 0 && p[1] < 2));
    const auto q = prism.place(p);
    const Vector<double> query = point<double>({q[0], q[1], q[2]});
    EXPECT_EQ(mesh.contains(query), in) << p[0] << " " << p[1] << " " << p[2];
    (in ? inside : outside)++;
    // LPrism::distance() is 0 inside while closestPoint() measures to the surface, so the two
    // agree only outside.
    if (in) continue;
    Vector<double> nearest;
    EXPECT_NEAR(mesh.closestPoint(query, nearest), LPrism::distance(p), 1e-12);
    // The returned point itself must lie on the prism, not merely have the right distance.
    EXPECT_NEAR(LPrism::distance(prism.back(nearest)), 0.0, 1e-12);
  }
  // The prism fills 4.5 of the 22.5 units of sampled volume, so about 60 of the 300 points should
  // fall inside; the bound keeps the inside case from going untested.
  EXPECT_GT(inside, 50);
}

// The top face split about its centre moves the vertex mean up, not the centroid.
TEST(TriMeshMeasures, TheCentroidOfACubeWithASplitTopIsItsCentre) {
  TriMesh<double> cube = quietCube<double>();
  cube.append(vertexSet<double>({{0.5, 0.5, 1}}, 3));
  // Triangles 2 and 3 form the top. They give way to four around the appended vertex 8, which
  // lifts the vertex mean to z = 5/9 while the solid stays the same.
  cube.removeTriangle(2);
  cube.removeTriangle(3);
  for (auto [a, b] : {std::pair{4, 5}, {5, 6}, {6, 7}, {7, 4}}) cube.addTriangle(a, b, 8);
  EXPECT_NEAR(cube.volume(), 1.0, 1e-14);
  const Vector<double> centre = cube.centerOfGravity();
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(centre[k], 0.5, 1e-14);
}

TYPED_TEST(TriMeshReal, TrianglesWithoutAreaGiveNoVolumeAndNoNormal) {
  using T = TypeParam;
  // Four vertices and no triangle: sums are 0 and normals are zero vectors rather than the result
  // of dividing by a zero length. The centroid has no such neutral value and must throw.
  TriMesh<T> bare(3, 4, 0, 0);
  EXPECT_EQ(bare.area(), T(0));
  EXPECT_EQ(bare.volume(), T(0));
  bare.computeNormals();
  for (int v = 0; v < 4; ++v) EXPECT_EQ(bare.getNormal(v), point<T>({0, 0, 0}));
  expectError<MathError>([&] { bare.centerOfGravity(); }, "The mesh encloses no volume",
                         "Vector<T> TriMesh<T>::centerOfGravity() const");
  const TriMesh<T> one = meshOf<T>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  EXPECT_EQ(one.volume(), T(0));
  expectError<MathError>([&] { one.centerOfGravity(); }, "The mesh encloses no volume",
                         "Vector<T> TriMesh<T>::centerOfGravity() const");
  // A repeated corner and a collinear triangle beside a proper one leave its normals alone.
  TriMesh<T> mixed = meshOf<T>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}},
                               {{0, 1, 2}, {0, 0, 2}, {2, 2, 2}, {0, 1, 3}});
  mixed.computeNormals();
  for (int v = 0; v < 3; ++v) EXPECT_EQ(mixed.getNormal(v), point<T>({0, 0, 1}));
  // Vertex 3 is used only by the collinear triangle 0 1 3, so nothing gives it a direction.
  EXPECT_EQ(mixed.getNormal(3), point<T>({0, 0, 0}));
}

TEST(TriMeshNormals, NeedlesGiveFiniteNormals) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> tiny(-1e-9, 1e-9);
  TriMesh<double> mesh(3, 0, 0, 0);
  for (int i = 0; i < 200; ++i) {
    // The three corners lie within about 1e-9 of a line up to 400 long, so the cross product
    // almost vanishes. Only finiteness is checked, as the direction is mostly rounding.
    const double s = 1 + i;
    mesh.append(vertexSet<double>(
        {{0, 0, 0}, {s, tiny(random), 0}, {2 * s, 2 * tiny(random), tiny(random)}}, 3));
    mesh.addTriangle(3 * i, 3 * i + 1, 3 * i + 2);
  }
  mesh.computeNormals();
  for (int v = 0; v < mesh.getNumVertices(); ++v)
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(std::isfinite(mesh.getNormal(v)[k])) << v;
}

TEST(TriMeshInt, ComputesExactlyWhatNeedsNoSquareRoot) {
  TriMesh<int> cube(3, 8, 0, 0);
  const int corners[8][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0},
                             {0, 0, 2}, {2, 0, 2}, {2, 2, 2}, {0, 2, 2}};
  for (int i = 0; i < 8; ++i) cube[i] = point<int>({corners[i][0], corners[i][1], corners[i][2]});
  // Without triangles no length is taken, so area() succeeds even for int. The same call throws
  // once there are triangles.
  EXPECT_EQ(cube.area(), 0);
  for (auto f : {std::array<int, 3>{0, 3, 1},
                 {1, 3, 2},
                 {4, 5, 7},
                 {5, 6, 7},
                 {0, 5, 4},
                 {0, 1, 5},
                 {1, 6, 5},
                 {1, 2, 6},
                 {2, 7, 6},
                 {2, 3, 7},
                 {3, 4, 7},
                 {3, 0, 4}})
    cube.addTriangle(f[0], f[1], f[2]);
  EXPECT_EQ(cube.volume(), 8);
  // The real radius is cbrt(24 / (4 pi)), about 1.24, which int cuts to 1.
  EXPECT_EQ(cube.equivalentRadius(), 1);
  EXPECT_EQ(cube.centerOfGravity(), point<int>({1, 1, 1}));
  EXPECT_EQ(cube.neighbours(0), (std::vector<int>{1, 3, 4, 5}));
  const char* what = "Method not available for type 'int'";
  expectError<TypeError>([&] { cube.area(); }, what, "int Vector<int>::norm() const");
  Vector<int> q;
  expectError<TypeError>(
      [&] {
        cube.closestPoint(point<int>({1, 1, 1}), q);
      },
      what, "closestPoint(const Vectori&,Vectori&) const");
  expectError<TypeError>(
      [&] {
        cube.contains(point<int>({1, 1, 1}));
      },
      what, "bool TriMesh<int>::contains(const Vector<int>&) const");
  // For int, cube() must fail before it writes its line, hence the empty capture.
  testing::internal::CaptureStderr();
  expectError<TypeError>([] { TriMesh<int>::cube(); }, what, "int Vector<int>::norm() const");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // The call returns without an error but leaves no normals. Smoothing by 0 generations accepts
  // that state; smoothing by 1 refuses it.
  cube.computeNormals();
  expectError<RangeError>([&] { cube.getNormal(0); }, "No normal at this position",
                          "const Vector<T>& TriMesh<T>::getNormal(int) const");
  cube.smoothNormals(0);
  expectError<UsageError>([&] { cube.smoothNormals(1); }, "The mesh has no normals",
                          "void TriMesh<T>::smoothNormals(int)");
}

TEST(TriMeshErrors, MeasuresAndQueriesNeedVerticesAndThreeDimensions) {
  const char* noVertex = "This shape contains no vertex";
  // These three measures report cog() as the place of the error, whereas the two point queries
  // below name themselves.
  expectError<SizeError>([] { TriMesh<double>().volume(); }, noVertex,
                         "Vector<T> Shape<T>::cog() const");
  expectError<SizeError>([] { TriMesh<double>(3, 0, 0, 0).equivalentRadius(); }, noVertex,
                         "Vector<T> Shape<T>::cog() const");
  expectError<SizeError>([] { TriMesh<float>().centerOfGravity(); }, noVertex,
                         "Vector<T> Shape<T>::cog() const");
  Vector<double> q;
  expectError<SizeError>(
      [&] {
        TriMesh<double>().closestPoint(point<double>({0, 0, 0}), q);
      },
      noVertex, "T TriMesh<T>::closestPoint(const Vector<T>&,Vector<T>&) const");
  const char* containsWhere = "bool TriMesh<T>::contains(const Vector<T>&) const";
  expectError<SizeError>(
      [] {
        TriMesh<double>().contains(point<double>({0, 0, 0}));
      },
      noVertex, containsWhere);

  // A two-dimensional mesh is legal to build. Area and normals fail inside the vector product,
  // while volume() and contains() report the dimension themselves.
  TriMesh<double> flat = meshOf<double>({{0, 0}, {1, 0}, {0, 1}}, {{0, 1, 2}});
  const char* product = "At least one vector have a size different from 3";
  expectError<SizeError>([&] { flat.area(); }, product,
                         "Vector vectorProduct(const Vector&) const");
  expectError<SizeError>([&] { flat.computeNormals(); }, product,
                         "Vector vectorProduct(const Vector&) const");
  expectError<SizeError>([&] { flat.volume(); }, "The mesh is not three-dimensional",
                         "T TriMesh<T>::volume() const");
  expectError<SizeError>(
      [&] {
        flat.contains(point<double>({0, 0}));
      },
      "The mesh is not three-dimensional", containsWhere);
  // This failure is a bare int without text or place, so it needs its own handler.
  try {
    flat.equivalentRadius();
    ADD_FAILURE() << "no int thrown";
  } catch (int code) {
    EXPECT_EQ(code, 1);
  }
  // The closest point needs no third dimension.
  EXPECT_NEAR(flat.closestPoint(point<double>({1, 1}), q), std::sqrt(0.5), 1e-15);
  EXPECT_EQ(q, point<double>({0.5, 0.5}));
  expectError<SizeError>(
      [] {
        quietCube<double>().contains(point<double>({0, 0}));
      },
      "The two vectors have different sizes", containsWhere);
  expectError<SizeError>(
      [] {
        Vector<double> out;
        quietCube<double>().closestPoint(point<double>({0, 0}), out);
      },
      "The two vectors have different sizes", "T Vector<T>::sdistance(const Vector&) const");
}

}  // namespace
