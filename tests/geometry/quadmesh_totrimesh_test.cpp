/*
 * Checks the conversion of a quad mesh into triangles: two triangles per quadrilateral, vertices
 * numbered level by level, and the last column joined to the first unless the mesh is open. Small
 * meshes are compared with written-out triangle lists, random ones by counting directed sides, and
 * a tube by its normals and area. Caps, colours and normals are not carried over, so tests that
 * need normals call computeNormals on the result first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

#include "core/rangeerror.h"
#include "core/sizeerror.h"
#include "core/typeerror.h"
#include "geometry/quadmesh.h"
#include "geometry/trimesh.h"
#include "tests/common/testing.h"
#include "tests/geometry/curves_testing.h"
#include "tests/geometry/trimesh_testing.h"

namespace {

using Triangles = std::vector<std::array<int, 3>>;

// A tube of `height` rings of `width` vertices around the z axis, radius 1, ring l at z = l.
QuadMesh<double> tube(int height, int width, bool open = false) {
  // With width 4, vertex 1 of ring l lies at angle pi / 2, that is at (0, 1, l). Vertex `width`
  // would coincide with vertex 0 and is not stored, so closing the ring is left to the closed
  // curve.
  QuadMesh<double> mesh(3, height, width, 0, 0, open);
  for (int l = 0; l < height; ++l)
    for (int j = 0; j < width; ++j) {
      const double a = 2 * M_PI * j / width;
      mesh[l][j] = point<double>({std::cos(a), std::sin(a), double(l)});
    }
  return mesh;
}

TEST(QuadMeshToTriMesh, TwoLevelsOfFourGiveEightTrianglesClosedAndSixOpen) {
  const TriMesh<double> closed = tube(2, 4).toTriMesh(false);
  EXPECT_EQ(closed.getNumVertices(), 8);
  EXPECT_EQ(closed.getSpace(), 3);
  // The quadrilateral with lower corners a, b and upper corners c, d is cut along b-c into (a, b,
  // c) and (c, b, d). For the last column, a = 3 and b wraps to 0, giving (3, 0, 7) and (7, 0, 4).
  const Triangles all = {{0, 1, 4}, {4, 1, 5}, {1, 2, 5}, {5, 2, 6},
                         {2, 3, 6}, {6, 3, 7}, {3, 0, 7}, {7, 0, 4}};
  EXPECT_EQ(trianglesOf(closed), all);
  const QuadMesh<double> source = tube(2, 4);
  for (int l = 0; l < 2; ++l)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(closed[l * 4 + j], source[l][j]);
  EXPECT_NE(closed.getServer(), source.getServer());
  const TriMesh<double> open = tube(2, 4, true).toTriMesh(true);
  // An open mesh lacks just the quadrilateral across the seam, which is the last pair in the list.
  EXPECT_EQ(trianglesOf(open), Triangles(all.begin(), all.begin() + 6));
  expectError<RangeError>([&] { open.getNormal(0); }, "No normal at this position",
                          "const Vector<T>& TriMesh<T>::getNormal(int) const");
}

TEST(QuadMeshToTriMesh, CapsAndColoursAreNotConverted) {
  QuadMesh<double> capped = tube(3, 8);
  capped.buildCaps();
  capped.setVertexColors(new QuadMesh<int>(3, 3, 8, 0, 0, false));
  // Without this check the test could pass on a mesh that never had caps. The counts that follow,
  // 3 * 8 = 24 vertices and 2 * 8 * 2 = 32 triangles, come from the levels alone.
  ASSERT_TRUE(capped.hasAllCaps());
  const TriMesh<double> mesh = capped.toTriMesh(false);
  EXPECT_EQ(mesh.getNumVertices(), 24);
  EXPECT_EQ(mesh.getNumTriangles(), 32);
  EXPECT_FALSE(mesh.hasVertexColors());
}

TEST(QuadMeshToTriMesh, FewerThanTwoLevelsGiveNoTriangle) {
  // A single level has no neighbour to span a quadrilateral with, but its vertices are still
  // converted.
  const TriMesh<float> one = QuadMesh<float>(3, 1, 5, 0, 0, false).toTriMesh(false);
  EXPECT_EQ(one.getNumVertices(), 5);
  EXPECT_EQ(one.getNumTriangles(), 0);
  const TriMesh<float> none = QuadMesh<float>().toTriMesh(false);
  EXPECT_EQ(none.getNumVertices(), 0);
  EXPECT_EQ(none.getNumTriangles(), 0);
}

// Width 1 closes each quadrilateral on itself: two triangles with a repeated corner, which
// contribute no normal.
TEST(QuadMeshToTriMesh, AClosedMeshOfWidthOneGivesSeamTrianglesWithARepeatedCorner) {
  // The neighbour of column 0 is (0 + 1) % 1 = 0, so both lower corners are the same vertex and
  // the two triangles have no area.
  QuadMesh<double> column = tube(3, 1);
  TriMesh<double> mesh = column.toTriMesh(false);
  EXPECT_EQ(trianglesOf(mesh), (Triangles{{0, 0, 1}, {1, 0, 1}, {1, 1, 2}, {2, 1, 2}}));
  mesh.computeNormals();
  for (int v = 0; v < 3; ++v) EXPECT_EQ(mesh.getNormal(v), point<double>({0, 0, 0}));
}

TEST(QuadMeshToTriMesh, TriangleCountsAndConsistentOrientationOnRandomMeshes) {
  std::mt19937 random(25);
  for (bool open : {false, true})
    for (auto [height, width] : {std::pair{2, 3}, {5, 7}, {9, 2}, {4, 1}}) {
      const TriMesh<double> mesh =
          randomMesh<double>(random, height, width, 5, 3, open).toTriMesh(open);
      // A height of 5 and a width of 7 make 4 bands of 7 quadrilaterals when closed, 56 triangles,
      // and of 6 when open, 48 triangles. Width 1 gives none when open.
      const int expected = open ? 2 * (width - 1) * (height - 1) : 2 * width * (height - 1);
      EXPECT_EQ(mesh.getNumTriangles(), expected) << height << " x " << width;
      // In a closed mesh of width 2 both quadrilaterals of a band join the same two columns, so a
      // border side such as 0 to 1 also meets its reverse and the counts below no longer hold.
      if (width < 3) continue;
      // Each directed side once at most, its reverse in at most one other triangle.
      std::map<std::pair<int, int>, int> sides;
      for (const auto& t : trianglesOf(mesh))
        for (int k = 0; k < 3; ++k) ++sides[{t[k], t[(k + 1) % 3]}];
      for (const auto& [side, count] : sides)
        EXPECT_EQ(count, 1) << side.first << " " << side.second;
      int shared = 0;
      // An inner edge is met twice, once in each direction, hence the factor 2 in the final
      // comparison. Border sides have no reverse and add nothing.
      for (const auto& [side, count] : sides) shared += sides.count({side.second, side.first});
      // The three terms count diagonals, edges along inner rings and edges between rings. For
      // height 2 and width 3 that is 3 + 0 + 3 = 6 when closed and 2 + 0 + 1 = 3 when open.
      const int interior =
          open
              ? (height - 1) * (width - 1) + (height - 2) * (width - 1) + (height - 1) * (width - 2)
              : (height - 1) * width + (height - 2) * width + (height - 1) * width;
      EXPECT_EQ(shared, 2 * interior);
    }
}

TEST(QuadMeshToTriMesh, ATubeBecomesAnOutwardSurfaceWithRadialNormals) {
  TriMesh<double> mesh = tube(6, 32).toTriMesh(false);
  mesh.computeNormals();
  for (int v = 0; v < mesh.getNumVertices(); ++v) {
    const Vector<double>& p = mesh[v];
    const Vector<double>& n = mesh.getNormal(v);
    const int level = v / 32;
    // A vertex on an inner ring touches three triangles on either side, which balance each other.
    // On the two end rings one side has two triangles and the other has one, so those normals need
    // not be radial.
    if (level == 0 || level == 5) continue;
    // The vertex has distance 1 from the axis, so a radial unit normal gives a product of 1 or -1,
    // and the absolute value accepts both.
    EXPECT_NEAR(std::fabs(n[0] * p[0] + n[1] * p[1]), 1.0, 1e-12);
    EXPECT_NEAR(n[2], 0.0, 1e-12);
  }
  // The open-ended tube's side area approaches 2 pi r h from below.
  EXPECT_NEAR(mesh.area(), 2 * M_PI * 5 * std::sin(M_PI / 32) / (M_PI / 32), 1e-9);
}

TEST(QuadMeshToTriMesh, IntAndMeshesOfOtherDimensionsAreRefused) {
  // The mesh has three dimensions, so the coordinate type alone is the cause of this error.
  expectError<TypeError>([] { QuadMesh<int>(3, 2, 2, 0, 0, false).toTriMesh(false); },
                         "Method undefined for type 'int'",
                         "TriMesh<int> QuadMesh<int>::toTriMesh(const bool) const");
  expectError<SizeError>([] { QuadMesh<double>(2, 2, 3, 0, 0, false).toTriMesh(false); },
                         "Only three-dimensional meshes convert to triangular meshes",
                         "TriMesh<T> QuadMesh<T>::toTriMesh(const bool) const");
}

}  // namespace
