/*
 * Checks the caps that close the two ends of a quad mesh: how their rings are placed, who owns
 * their vertices, how they are listed among the mesh's extensions, and how extendToCaps turns them
 * into ordinary levels. Most tests load the same closed mesh, build its caps, change something and
 * look at the mesh again. The failure cases check that an error leaves the height, the caps and
 * the extension list as they were.
 */
#include <gtest/gtest.h>

#include "core/sizeerror.h"
#include "core/typeerror.h"
#include "geometry/quadmesh.h"
#include "tests/common/testing.h"
#include "tests/geometry/curves_testing.h"
#include "tests/geometry/surfaces_testing.h"

namespace {

template <class T>
class QuadMeshCaps : public ::testing::Test {};
TYPED_TEST_SUITE(QuadMeshCaps, RealTypes);

// The 4 x 16 closed mesh of the fixture, with the rings of its caps from the oracle: ring i of a
// cap lies at t_i = 1 - sqrt((9 - i) / 9) from the end level to its tip c + 0.01 (C - c).
template <class T>
void expectOracleRings(const QuadMesh<T>* cap, const std::vector<double>& rings,
                       std::size_t offset) {
  // Fatal, because the lines below dereference the cap. It ends this helper only, and the calling
  // test goes on.
  ASSERT_NE(cap, nullptr);
  ASSERT_EQ(cap->getHeight(), 10);
  ASSERT_EQ(cap->getWidth(), 16);
  EXPECT_FALSE(cap->isOpen());
  // Rings are stored flat, three numbers to a vertex: ring 1, vertex 2 starts at (16 + 2) * 3 = 54
  // past the offset. By the formula above, t is 0 at ring 0, 1 - sqrt(4 / 9) = 1/3 at ring 5 and 1
  // at ring 9.
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 16; ++j)
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(double((*cap)[i][j][k]), rings[offset + (i * 16 + j) * 3 + k],
                    4 * closeTo<T>() * 10)
            << i << " " << j;
}

TYPED_TEST(QuadMeshCaps, RingsRunFromTheEndLevelsToTheirShrunkenCopies) {
  using T = TypeParam;
  QuadMesh<T> mesh(surfacesFixture("cap_mesh.qm"));
  const std::vector<double> rings = fixtureNumbers("cap_expected.txt");
  // Two caps of 480 numbers each, begin cap first. The check guards the unchecked indexing in the
  // helper.
  ASSERT_EQ(rings.size(), std::size_t(2 * 10 * 16 * 3));
  mesh.buildCaps();
  ASSERT_TRUE(mesh.hasAllCaps());
  expectOracleRings(mesh.getBeginCap(), rings, 0);
  expectOracleRings(mesh.getEndCap(), rings, 10 * 16 * 3);
  // Ring 0 is the end level itself.
  EXPECT_EQ(verticesOf((*mesh.getBeginCap())[0]), verticesOf(mesh[0]));
  EXPECT_EQ(verticesOf((*mesh.getEndCap())[0]), verticesOf(mesh[3]));
  // Listed begin cap first, not as references.
  const ShapeSet<T>& extensions = *mesh.getExtensions();
  ASSERT_EQ(extensions.getSize(), 2);
  EXPECT_EQ(extensions[0], mesh.getBeginCap());
  EXPECT_EQ(extensions[1], mesh.getEndCap());
  EXPECT_FALSE(extensions.isReference(0) || extensions.isReference(1));
}

TEST(QuadMeshCaps, CapsOwnTheirVertices) {
  QuadMesh<double> mesh(surfacesFixture("cap_mesh.qm"));
  mesh.buildCaps();
  const QuadMesh<double>& cap = *mesh.getBeginCap();
  // The coordinates are taken before the mesh moves, for comparison afterwards.
  const std::vector<std::vector<double>> ring = verticesOf(cap[0]);
  mesh.translate(point<double>({1, 2, 3}));
  EXPECT_EQ(verticesOf(cap[0]), ring);
  // One pool for the cap and its ten rings alone.
  EXPECT_NE(cap.getServer(), mesh.getServer());
  EXPECT_EQ(cap.getServer()->getRefs(), 11);
  // 10 * 16 vertices: ring 0 has copies of its own although it coincides with the mesh's end
  // level.
  EXPECT_EQ(cap.getServer()->getSize(), 160);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(cap[i].getServer(), cap.getServer());
}

TEST(QuadMeshCaps, RebuildingReplacesTheCapAtThatEnd) {
  QuadMesh<float> mesh(surfacesFixture("cap_mesh.qm"));
  mesh.buildCaps();
  const QuadMesh<float>* end = mesh.getEndCap();
  // Moving the first level makes the existing begin cap out of date, so the last check can tell a
  // rebuilt cap from the old one.
  mesh[0].translate(point<float>({0, 0, 1}));
  mesh.buildBeginCap();
  const ShapeSet<float>& extensions = *mesh.getExtensions();
  ASSERT_EQ(extensions.getSize(), 2);
  // The old begin cap leaves the list and the new one is appended, so the order is now end cap
  // first. Code that looks for a cap by its position in the extensions would go wrong here.
  EXPECT_EQ(extensions[0], end);
  EXPECT_EQ(extensions[1], mesh.getBeginCap());
  EXPECT_EQ(mesh.getEndCap(), end);
  EXPECT_EQ(verticesOf((*mesh.getBeginCap())[0]), verticesOf(mesh[0]));
}

TEST(QuadMeshCaps, OpenAndEmptyMeshes) {
  // An open mesh gets no caps and raises no error.
  QuadMesh<double> open = meshOf<double>({{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, true);
  open.buildCaps();
  EXPECT_FALSE(open.hasAnyCap());
  EXPECT_FALSE(open.hasExtensions());
  QuadMesh<double> empty;
  expectError<SizeError>([&] { empty.buildBeginCap(); }, "This mesh contains no contour",
                         "void QuadMesh<T>::buildBeginCap()");
  expectError<SizeError>([&] { empty.buildEndCap(); }, "This mesh contains no contour",
                         "void QuadMesh<T>::buildEndCap()");
  // The error names buildBeginCap because buildCaps builds that end first.
  expectError<SizeError>([&] { empty.buildCaps(); }, "This mesh contains no contour",
                         "void QuadMesh<T>::buildBeginCap()");
  // The check for an empty mesh comes before the refusal of the int type; so does the one for an
  // open mesh below.
  QuadMesh<int> ints;
  expectError<SizeError>([&] { ints.buildCaps(); }, "This mesh contains no contour",
                         "void QuadMesh<T>::buildBeginCap()");
  QuadMesh<int> openInts(3, 2, 3, 0, 0, true);
  openInts.buildCaps();
  EXPECT_FALSE(openInts.hasAnyCap());
}

// A build that fails leaves the cap already there, listed once.
TEST(QuadMeshCaps, FailedBuildsKeepThePreviousCap) {
  QuadMesh<double> mesh(surfacesFixture("cap_mesh.qm"));
  mesh.buildCaps();
  const QuadMesh<double>* begin = mesh.getBeginCap();
  // Removes vertices 0 to 15, the whole first level, so the next build fails on a centre of
  // gravity without vertices.
  mesh[0].remove(0, 15);
  expectError<SizeError>([&] { mesh.buildBeginCap(); }, "This shape contains no vertex",
                         "Vector<T> Shape<T>::cog() const");
  EXPECT_EQ(mesh.getBeginCap(), begin);
  EXPECT_EQ(mesh.getExtensions()->getSize(), 2);
  // A single level could hold the end ring but no tip.
  QuadMesh<double> cap(3, 1, 16, 0, 0, false);
  expectError<SizeError>([&] { mesh.buildCap(mesh[1], cap); }, "A cap needs two levels or more",
                         "void QuadMesh<T>::buildCap(const Curve<T>&, QuadMesh&)");
  EXPECT_EQ(mesh.getExtensions()->getSize(), 2);
  QuadMesh<int> ints(3, 2, 3, 0, 0, false);
  // All three builders reach buildCap on this closed mesh, and there the int version refuses.
  for (auto build :
       {&QuadMesh<int>::buildBeginCap, &QuadMesh<int>::buildEndCap, &QuadMesh<int>::buildCaps})
    expectError<TypeError>([&] { (ints.*build)(); }, "Method undefined for type 'int'",
                           "void QuadMesh<int>::buildCap(const Curve<int>&, QuadMesh&)");
  EXPECT_FALSE(ints.hasAnyCap());
  EXPECT_FALSE(ints.hasExtensions());
}

TEST(QuadMeshCaps, ExtendingTurnsTheRingsIntoLevels) {
  QuadMesh<double> mesh(surfacesFixture("cap_mesh.qm"));
  mesh.buildCaps();
  // The copy keeps the levels and the caps for comparison, since extending takes the caps away
  // from the mesh.
  const QuadMesh<double> before(mesh);
  mesh.extendToCaps();
  // 9 + 4 + 9 levels: ring 0 of each cap repeats an end level and is left out.
  ASSERT_EQ(mesh.getHeight(), 22);
  EXPECT_FALSE(mesh.hasAnyCap());
  EXPECT_FALSE(mesh.hasExtensions());
  // The begin cap goes in reversed, tip first: level 0 is ring 9 and level 8 is ring 1. The old
  // levels follow at 9 to 12, and rings 1 to 9 of the end cap at 13 to 21.
  for (int l = 0; l < 9; ++l)
    EXPECT_EQ(verticesOf(mesh[l]), verticesOf((*before.getBeginCap())[9 - l])) << l;
  for (int l = 0; l < 4; ++l) EXPECT_EQ(verticesOf(mesh[9 + l]), verticesOf(before[l])) << l;
  for (int l = 1; l < 10; ++l)
    EXPECT_EQ(verticesOf(mesh[12 + l]), verticesOf((*before.getEndCap())[l])) << l;
  for (int l = 0; l < 22; ++l) EXPECT_FALSE(mesh[l].isOpen());
  // Without caps nothing changes.
  mesh.extendToCaps();
  EXPECT_EQ(mesh.getHeight(), 22);
}

// Rings that no longer fit the mesh are refused before the first level goes in.
TEST(QuadMeshCaps, ExtendingChecksEveryRingFirst) {
  QuadMesh<double> mesh(surfacesFixture("cap_mesh.qm"));
  mesh.buildCaps();
  // The mesh is now open while its cap rings stay closed, which the insertion of a curve refuses.
  mesh.setOpen(true);
  expectError<TypeError>([&] { mesh.extendToCaps(); }, "Closure mismatch",
                         "void CurveStack<T>::insert(...)");
  EXPECT_EQ(mesh.getHeight(), 4);
  EXPECT_TRUE(mesh.hasAllCaps());
  // Closed again, so that the size check is reached. Taking a vertex from all four levels keeps
  // the mesh regular at 15 vertices against the rings' 16.
  mesh.setOpen(false);
  for (int l = 0; l < 4; ++l) mesh[l].remove(0);
  expectError<SizeError>([&] { mesh.extendToCaps(); }, "Incompatible curve size",
                         "void QuadMesh<T>::extendToCaps()");
  EXPECT_EQ(mesh.getHeight(), 4);
  EXPECT_TRUE(mesh.hasAllCaps());
}

}  // namespace
