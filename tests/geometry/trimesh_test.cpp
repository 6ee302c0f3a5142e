/*
 * Checks how a triangle mesh keeps its bookkeeping consistent while it is edited: vertices in a
 * pool, triangles naming vertex positions, and for each vertex a star, the list of triangles that
 * use it. Tests change a small mesh and then compare the triangle table and the stars together,
 * since an edit has to update both. Triangle numbers stay fixed when one is removed, whereas
 * vertex positions close up, and much of the expected data follows from that difference. The later
 * tests cover normals, the colour mesh, and what copies share with their source until they are
 * detached.
 */
#include "geometry/trimesh.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/rangeerror.h"
#include "core/sizeerror.h"
#include "core/usageerror.h"
#include "tests/common/testing.h"
#include "tests/geometry/trimesh_testing.h"

namespace {

using Triangles = std::vector<std::array<int, 3>>;
using Stars = std::vector<std::vector<int>>;

// A strip of four triangles over six vertices: 0 1 2 / 1 3 2 / 2 3 4 / 3 5 4.
TriMesh<double> strip() {
  // Vertices 0 and 5 lie in one triangle, 1 and 4 in two, 2 and 3 in three, so removing a vertex
  // gives a different pattern of losses at each place. Vertex 5 is raised to z = 1, so the last
  // triangle leaves the plane.
  return meshOf<double>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0}, {1, 2, 1}},
                        {{0, 1, 2}, {1, 3, 2}, {2, 3, 4}, {3, 5, 4}});
}

// Copies the nine coordinates out, so they can be compared after the mesh has changed.
std::vector<double> cornersOf(const Triangle<double>& triangle) {
  std::vector<double> values;
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) values.push_back(triangle[i][k]);
  return values;
}

TEST(TriMeshConstruction, TheSizedMeshHasEmptyListsAndNoTriangle) {
  TriMesh<float> mesh(3, 5, 0, 0);
  EXPECT_EQ(mesh.getNumVertices(), 5);
  EXPECT_EQ(mesh.getNumTriangles(), 0);
  EXPECT_EQ(starsOf(mesh), Stars(5));
  EXPECT_EQ(mesh.getShapeType(), TriMeshShape);
  EXPECT_FALSE(mesh.hasVertexColors());
  // The clone is made through the base class's pointer type and belongs to the caller; the cast
  // shows that it is still a mesh.
  std::unique_ptr<Shape<float>> clone(mesh.clone());
  EXPECT_NE(dynamic_cast<TriMesh<float>*>(clone.get()), nullptr);
  const Vertices<float> set = vertexSet<float>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 3);
  // A mesh built over a vertex set uses the set's pool rather than one of its own, and its
  // triangles are built on that same pool.
  TriMesh<float> over(set);
  EXPECT_EQ(over.getServer(), set.getServer());
  EXPECT_EQ(starsOf(over), Stars(3));
  over.addTriangle(0, 1, 2);
  EXPECT_EQ(over.triangle(0)->getServer(), set.getServer());
}

TEST(TriMeshTriangles, EachVertexListsItsTrianglesInTheOrderAdded) {
  TriMesh<float> mesh(3, 6, 0, 0);
  mesh.addTriangle(0, 1, 2);
  mesh.addTriangle(2, 1, 3);
  EXPECT_EQ(starsOf(mesh), (Stars{{0}, {0, 1}, {0, 1}, {1}, {}, {}}));
  EXPECT_EQ(trianglesOf(mesh), (Triangles{{0, 1, 2}, {2, 1, 3}}));
  // Only the first three entries are corners: the 9 lies beyond the six vertices and is still
  // accepted, and the stored vector keeps all four entries. The repeated corner 4 puts triangle 2
  // into that star twice.
  Vector<int> longer(4);
  longer[0] = 4, longer[1] = 4, longer[2] = 5, longer[3] = 9;
  mesh.addTriangle(longer);
  EXPECT_EQ(mesh.star(4), (std::vector<int>{2, 2}));
  EXPECT_EQ(mesh.getTriangleIndexes(2).getSize(), 4);
  // Each triangle names the pool slots of its positions, in their order.
  mesh.reverse();
  mesh.addTriangle(0, 1, 2);
  // After the reversal position i refers to slot 5 - i, so positions 0 1 2 give slots 5 4 3.
  EXPECT_EQ(slotsOf(*mesh.triangle(3)), (std::vector<int>{5, 4, 3}));
  EXPECT_EQ(mesh.triangle(3)->getServer(), mesh.getServer());
}

TEST(TriMeshTriangles, RemovingATriangleEmptiesItsSlotOnly) {
  TriMesh<float> mesh(3, 4, 0, 0);
  mesh.addTriangle(0, 1, 2);
  mesh.addTriangle(2, 1, 3);
  mesh.removeTriangle(0);
  // The count includes emptied slots, so triangle 1 keeps its number and the stars that mention it
  // stay valid. Code that walks the triangles must expect a null pointer, and positions of -1, for
  // an empty slot.
  EXPECT_EQ(mesh.getNumTriangles(), 2);
  EXPECT_EQ(mesh.triangle(0), nullptr);
  EXPECT_NE(mesh.triangle(1), nullptr);
  EXPECT_EQ(trianglesOf(mesh), (Triangles{{-1, -1, -1}, {2, 1, 3}}));
  EXPECT_EQ(starsOf(mesh), (Stars{{}, {1}, {1}, {1}}));
  expectError<RangeError>([&] { mesh.removeTriangle(0); }, "The triangle was removed already",
                          "void TriMesh<T>::removeTriangle(int)");
  for (int t : {-1, 2})
    expectError<RangeError>([&] { mesh.removeTriangle(t); }, "Triangle number out of range",
                            "void TriMesh<T>::removeTriangle(int)");
  expectError<RangeError>([&] { mesh.triangle(2); }, "Triangle number out of range",
                          "const Triangle<T>* TriMesh<T>::triangle(int) const");
}

TEST(TriMeshTriangles, SetTrianglesReplacesEveryTriangleOrNone) {
  TriMesh<double> mesh = strip();
  // Leaves a triangle with a repeated corner and an empty slot behind, so the replacement has to
  // clear both from the stars and restart the numbering at 0.
  mesh.addTriangle(0, 0, 5);
  mesh.removeTriangle(1);
  std::vector<Vector<int>> list(2, Vector<int>(3));
  list[0][0] = 5, list[0][1] = 4, list[0][2] = 3;
  list[1][0] = 0, list[1][1] = 1, list[1][2] = 3;
  mesh.setTriangles(list);
  EXPECT_EQ(trianglesOf(mesh), (Triangles{{5, 4, 3}, {0, 1, 3}}));
  EXPECT_EQ(starsOf(mesh), (Stars{{1}, {1}, {}, {0, 1}, {0}, {0}}));
  // Position 6 is one past the six vertices. The first triangle of the list is valid, yet the mesh
  // must keep its former triangles, so the list has to be checked before anything is replaced.
  list[1][2] = 6;
  expectError<RangeError>([&] { mesh.setTriangles(list); }, "Vertex position out of range",
                          "void TriMesh<T>::setTriangles(const std::vector<Vector<int>>&)");
  EXPECT_EQ(trianglesOf(mesh), (Triangles{{5, 4, 3}, {0, 1, 3}}));
}

TEST(TriMeshTriangles, PositionsOutsideTheVerticesAreRefused) {
  const char* where = "void TriMesh<T>::addTriangle(const Vector<int>&)";
  TriMesh<float> mesh(3, 3, 0, 0);
  // One past the end, a negative value and the largest int, each in a different corner.
  for (auto corners : {std::array<int, 3>{0, 1, 3}, {-1, 0, 1}, {0, 2147483647, 1}})
    expectError<RangeError>([&] { mesh.addTriangle(corners[0], corners[1], corners[2]); },
                            "Vertex position out of range", where);
  expectError<SizeError>([&] { mesh.addTriangle(Vector<int>(2)); },
                         "A triangle needs three vertex positions", where);
  expectError<RangeError>([] { TriMesh<float>().addTriangle(0, 0, 0); },
                          "Vertex position out of range", where);
  // A refused triangle must leave neither a slot nor an entry in a star.
  EXPECT_EQ(mesh.getNumTriangles(), 0);
  EXPECT_EQ(starsOf(mesh), Stars(3));
  expectError<RangeError>([&] { mesh.star(3); }, "Vertex position out of range",
                          "std::vector<int> TriMesh<T>::star(int) const");
}

TEST(TriMeshVertices, RemovingAVertexRenumbersTheLaterOnes) {
  TriMesh<double> mesh = strip();
  mesh.computeNormals();
  // Saved before the removal, to show below that the surviving triangles keep their shape and that
  // normals move along with their vertices.
  const std::vector<double> kept = cornersOf(*mesh.triangle(2));
  const Vector<double> normal5 = mesh.getNormal(5);
  mesh.remove(1);
  EXPECT_EQ(mesh.getNumVertices(), 5);
  // Triangles 0 and 1 used vertex 1 and become empty. In the others each position above 1 drops by
  // one: 2 3 4 becomes 1 2 3, and 3 5 4 becomes 2 4 3. The triangle numbers in the stars do not
  // shift.
  EXPECT_EQ(trianglesOf(mesh), (Triangles{{-1, -1, -1}, {-1, -1, -1}, {1, 2, 3}, {2, 4, 3}}));
  EXPECT_EQ(starsOf(mesh), (Stars{{}, {2}, {2, 3}, {2, 3}, {3}}));
  EXPECT_EQ(cornersOf(*mesh.triangle(2)), kept);
  EXPECT_EQ(mesh.getNormal(4), normal5);
  expectError<RangeError>([&] { mesh.getNormal(5); }, "No normal at this position",
                          "const Vector<T>& TriMesh<T>::getNormal(int) const");
  // The positions name the vertices the triangles are built on.
  for (int t : {2, 3})
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(&mesh[mesh.getTriangleIndexes(t)[i]], &(*mesh.triangle(t))[i]);
  EXPECT_EQ(mesh.neighbours(2), (std::vector<int>{1, 3, 4}));

  TriMesh<double> bare = strip();
  bare.remove(0);
  // Position 4 is the former vertex 5, as the first removal moved it down. Being the last, it
  // shifts no other position. This mesh has no normals, so removal must work without them.
  bare.remove(4);
  EXPECT_EQ(trianglesOf(bare), (Triangles{{-1, -1, -1}, {0, 2, 1}, {1, 2, 3}, {-1, -1, -1}}));
  for (int v : {-1, 4})
    expectError<RangeError>([&] { bare.remove(v); }, "Vertex position out of range",
                            "void TriMesh<T>::remove(int)");
}

TEST(TriMeshVertices, ClearKeepsTheVerticesReadyForNewTriangles) {
  TriMesh<double> mesh = strip();
  mesh.computeNormals();
  // The mesh takes ownership of the colour mesh passed to it.
  mesh.setVertexColors(new TriMesh<int>(3, 6, 0, 0));
  mesh.clear();
  EXPECT_EQ(mesh.getNumVertices(), 6);
  EXPECT_EQ(mesh.getNumTriangles(), 0);
  EXPECT_FALSE(mesh.hasVertexColors());
  EXPECT_EQ(starsOf(mesh), Stars(6));
  expectError<RangeError>([&] { mesh.getNormal(0); }, "No normal at this position",
                          "const Vector<T>& TriMesh<T>::getNormal(int) const");
  // Numbering starts again at 0 after clear(), and the stars are ready for use without another
  // resize.
  mesh.addTriangle(5, 4, 3);
  EXPECT_EQ(starsOf(mesh), (Stars{{}, {}, {}, {0}, {0}, {0}}));
}

TEST(TriMeshVertices, SetSizeGrowsThePoolForTheNewVertices) {
  TriMesh<double> mesh(3, 3, 0, 0);
  mesh.addTriangle(0, 1, 2);
  mesh.setSize(7);
  // The added vertices take the slots after the existing ones, so the pool has to hold at least
  // seven points.
  EXPECT_EQ(slotsOf(mesh), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_GE(mesh.getServer()->getSize(), 7);
  mesh[6] = point<double>({1, 2, 3});
  mesh.addTriangle(4, 5, 6);
  EXPECT_EQ(starsOf(mesh), (Stars{{0}, {0}, {0}, {}, {1}, {1}, {1}}));
  // Shrinking to 3 would cut off vertices 4, 5 and 6. Once their triangle is removed nothing holds
  // them, and the empty slot does not block the new size.
  mesh.removeTriangle(1);
  mesh.setSize(3);
  EXPECT_EQ(starsOf(mesh), (Stars{{0}, {0}, {0}}));
  const char* where = "void TriMesh<T>::setSize(int)";
  // Triangle 0 still uses vertex 2, so size 2 is refused and the mesh keeps its three vertices.
  expectError<RangeError>([&] { mesh.setSize(2); }, "A triangle uses a vertex beyond the new size",
                          where);
  EXPECT_EQ(mesh.getNumVertices(), 3);
  expectError<UsageError>([] { TriMesh<double>().setSize(2); }, "The mesh has no vertex pool",
                          where);
}

TEST(TriMeshVertices, AppendedVerticesTakeTriangles) {
  TriMesh<float> mesh = meshOf<float>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  mesh.append(vertexSet<float>({{5, 5, 5}, {6, 5, 5}}, 3));
  EXPECT_EQ(mesh.getNumVertices(), 5);
  // Appended vertices follow the existing ones, so the second new point is at position 4. Each
  // also needs a star of its own before a triangle can name it.
  EXPECT_EQ(mesh[4][0], 6);
  mesh.addTriangle(2, 3, 4);
  EXPECT_EQ(starsOf(mesh), (Stars{{0}, {0}, {0, 1}, {1}, {1}}));
}

TEST(TriMeshNormals, SetNormalCopiesIntoAnExistingNormal) {
  TriMesh<double> mesh = strip();
  const char* where = "void TriMesh<T>::setNormal(int,const Vector<T>&)";
  expectError<RangeError>(
      [&] {
        mesh.setNormal(0, point<double>({0, 0, 1}));
      },
      "No normal at this position", where);
  // setNormal() only overwrites, so the normals have to be computed first.
  mesh.computeNormals();
  // The vector is stored as given, without scaling to unit length.
  mesh.setNormal(3, point<double>({0, 2, 0}));
  EXPECT_EQ(mesh.getNormal(3), point<double>({0, 2, 0}));
  // The argument refers to the very normal being written, which must survive the copy.
  mesh.setNormal(3, mesh.getNormal(3));
  EXPECT_EQ(mesh.getNormal(3), point<double>({0, 2, 0}));
  expectError<RangeError>(
      [&] {
        mesh.setNormal(6, point<double>({0, 0, 1}));
      },
      "No normal at this position", where);
}

TEST(TriMeshColors, TheColourMeshIsCheckedBeforeItReplacesTheHeldOne) {
  TriMesh<double> mesh = strip();
  auto* colors = new TriMesh<int>(3, 6, 0, 0);
  mesh.setVertexColors(colors);
  EXPECT_EQ(mesh.getVertexColors(), colors);
  // Passing the mesh already held must not destroy it; the vertex count read afterwards would
  // otherwise come from a deleted object.
  mesh.setVertexColors(colors);
  EXPECT_EQ(mesh.getVertexColors(), colors);
  EXPECT_EQ(mesh.getVertexColors()->getNumVertices(), 6);
  // A refused colour mesh stays with the caller, so the smart pointer keeps it, and the mesh keeps
  // its former colours.
  auto wrong = std::make_unique<TriMesh<int>>(3, 5, 0, 0);
  expectError<SizeError>([&] { mesh.setVertexColors(wrong.get()); },
                         "The number of colors differs from the number of vertices",
                         "void TriMesh<T>::setVertexColors(TriMesh<int>*)");
  EXPECT_EQ(mesh.getVertexColors(), colors);
  mesh.setVertexColors(nullptr);
  EXPECT_FALSE(mesh.hasVertexColors());
  const TriMesh<double>& constant = mesh;
  EXPECT_EQ(constant.getVertexColors(), nullptr);
}

TEST(TriMeshCopies, CopiesShareThePoolsAndCopyTheStructureWithoutColours) {
  TriMesh<double> mesh = strip();
  mesh.removeTriangle(1);
  mesh.computeNormals();
  mesh.setVertexColors(new TriMesh<int>(3, 6, 0, 0));
  mesh.setName("strip");
  const TriMesh<double> copy(mesh);
  EXPECT_EQ(copy.getServer(), mesh.getServer());
  EXPECT_EQ(copy.getName(), "");
  EXPECT_EQ(trianglesOf(copy), trianglesOf(mesh));
  EXPECT_EQ(starsOf(copy), starsOf(mesh));
  EXPECT_EQ(copy.triangle(1), nullptr);
  // The copy has triangle objects of its own, but they refer to the same slots of the shared pool.
  EXPECT_NE(copy.triangle(0), mesh.triangle(0));
  EXPECT_EQ(slotsOf(*copy.triangle(0)), slotsOf(*mesh.triangle(0)));
  EXPECT_FALSE(copy.hasVertexColors());
  // Equal addresses show that the normals are shared too, not duplicated.
  EXPECT_EQ(&copy.getNormal(2), &mesh.getNormal(2));

  TriMesh<double> assigned = meshOf<double>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  // Assignment replaces vertices and triangles but leaves the target's name, just as a copy starts
  // without one.
  assigned.setName("kept");
  assigned = mesh;
  EXPECT_EQ(assigned.getName(), "kept");
  EXPECT_EQ(assigned.getNumVertices(), 6);
  EXPECT_EQ(trianglesOf(assigned), trianglesOf(mesh));
  // Assigning a mesh to itself must not clear the triangles before they are read.
  assigned = assigned;
  EXPECT_EQ(trianglesOf(assigned), trianglesOf(mesh));
  // The triangle table is separate even though the pool is shared, so a removal here leaves the
  // source intact.
  assigned.removeTriangle(2);
  EXPECT_NE(mesh.triangle(2), nullptr);
  std::unique_ptr<TriMesh<double>> clone(mesh.clone());
  EXPECT_EQ(trianglesOf(*clone), trianglesOf(mesh));
}

TEST(TriMeshCopies, DetachMovesTheTrianglesOntoThePrivatePool) {
  const TriMesh<double> mesh = strip();
  TriMesh<double> moved(mesh);
  // The triangles must be rebuilt on the new pool along with the vertices. If they stayed on the
  // old one, the translation below would move the vertices and leave the corners read through
  // triangle() behind.
  moved.detach();
  EXPECT_NE(moved.getServer(), mesh.getServer());
  for (int t = 0; t < moved.getNumTriangles(); ++t)
    EXPECT_EQ(moved.triangle(t)->getServer(), moved.getServer());
  moved.translate(point<double>({10, 0, 0}));
  EXPECT_EQ((*moved.triangle(0))[0][0], 10);
  EXPECT_EQ((*mesh.triangle(0))[0][0], 0);
  // Moving a mesh does not change its area, so a difference would mean that some corners had not
  // moved with the rest.
  EXPECT_DOUBLE_EQ(moved.area(), mesh.area());
}

}  // namespace
