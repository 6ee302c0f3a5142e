/*
 * Covers the ShapeSet operations on whole shapes: cloning, averaging, distances, mesh matching and
 * saving to files. Where two sets meet, entry i is paired with entry i, and the set the method is
 * called on decides the number of results. Clones and means are new shapes that the caller
 * deletes, through clear() or a unique_ptr. The error checks compare the signature as well as the
 * message, which tells a refusal by the set from one by a shape, vector or file writer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/filewriteerror.h"
#include "core/sizeerror.h"
#include "core/typeerror.h"
#include "core/usageerror.h"
#include "core/valueerror.h"
#include "geometry/quadmesh.h"
#include "geometry/vertexstack.h"
#include "tests/common/testing.h"
#include "tests/geometry/geometry_testing.h"
#include "tests/geometry/shapefile_testing.h"

namespace {

TEST(ShapeSetEntries, TypesCountsAndClones) {
  Vertices<double> a = vertexSet<double>({{0, 0}, {1, 1}});
  Vertices<double> b = vertexSet<double>({{2, 2}});
  a.setName("a");
  b.setName("b");
  ShapeSet<double> set;
  // An empty set has no type, so the answer is false and not vacuously true.
  EXPECT_FALSE(set.onlyShapeType(VerticesShape));
  set.setName("leaves");
  set.addShape(&a, true);
  set.addShape(nullptr, false);
  set.addShape(&b, false);
  // The null entry counts as no vertices: 2 + 0 + 1 = 3.
  EXPECT_EQ(set.numVertices(), 3);
  EXPECT_FALSE(set.onlyShapeType(VerticesShape));
  std::unique_ptr<ShapeSet<double>> copy(set.clone());
  EXPECT_EQ(copy->getName(), "leaves");
  ASSERT_EQ(copy->getSize(), 3);
  EXPECT_EQ((*copy)[1], nullptr);
  EXPECT_TRUE(copy->isReference(0));
  EXPECT_FALSE(copy->isReference(2));
  EXPECT_EQ((*copy)[0]->getName(), "a");
  EXPECT_EQ((*copy)[2]->getName(), "b");
  EXPECT_NE((*copy)[0], &a);
  // A clone is a new shape object on the same pool, so whoever wants to change its vertices has to
  // detach it first.
  EXPECT_EQ((*copy)[0]->getServer(), a.getServer());
  copy->clear();
  // Deleting the clones must leave the shared pool alive for the original.
  EXPECT_EQ(coordinatesOf(a), (std::vector<double>{0, 0, 1, 1}));
  set.removeShape(nullptr);
  EXPECT_TRUE(set.onlyShapeType(VerticesShape));
  EXPECT_FALSE(set.onlyShapeType(VertexStackShape));
}

TEST(ShapeSetAverage, AMeanOnAPoolOfItsOwn) {
  Vertices<double> pool = vertexSet<double>({{0}, {3}, {6}}, 1);
  std::vector<Vertices<double>> shapes(3, pool);
  ShapeSet<double> set;
  for (int i = 0; i < 3; ++i) {
    // The copies share one pool, and each is narrowed to a single vertex of it: 0, 3 and 6.
    shapes[i].removeOutside(i, i);
    set.addShape(&shapes[i], false);
  }
  std::unique_ptr<Shape<double>> mean(set.average());
  ASSERT_NE(mean, nullptr);
  EXPECT_EQ(coordinatesOf(*mean), (std::vector<double>{3}));
  EXPECT_NE(mean->getServer(), pool.getServer());
  // A mean summed up in the first shape's storage would change this pool; the result (0 + 3 + 6) /
  // 3 = 3 has to live elsewhere.
  EXPECT_EQ(coordinatesOf(pool), (std::vector<double>{0, 3, 6}));
  EXPECT_EQ(mean->getName(), "");

  Vertices<int> ints = vertexSet<int>({{0}, {1}, {1}}, 1);
  std::vector<Vertices<int>> parts(3, ints);
  ShapeSet<int> intSet;
  for (int i = 0; i < 3; ++i) {
    parts[i].removeOutside(i, i);
    intSet.addShape(&parts[i], false);
  }
  // The integer mean truncates: (0 + 1 + 1) / 3 = 0. The temporary unique_ptr lives to the end of
  // the full expression, so the coordinates are read before the shape is deleted.
  EXPECT_EQ(coordinatesOf(*std::unique_ptr<Shape<int>>(intSet.average())), (std::vector<int>{0}));
  // With no shapes there is no mean, and the caller gets a null pointer to test for.
  EXPECT_EQ(ShapeSet<int>().average(), nullptr);
}

TEST(ShapeSetAverage, RefusesMixedKinds) {
  Vertices<double> set = vertexSet<double>({{0, 0}});
  VertexStack<double> stack;
  stack.append(set);
  ShapeSet<double> mixed;
  mixed.addShape(&set, false);
  mixed.addShape(&stack, false);
  const char* where = "Shape<T>& ShapeSet<T>::average() const";
  expectError<UsageError>([&] { mixed.average(); }, "Shapes in this set are not of the same type",
                          where);
  ShapeSet<double> holed;
  // A lone null has no kind to compare, and it is reported like mixed kinds.
  holed.addShape(nullptr, false);
  expectError<UsageError>([&] { holed.average(); }, "Shapes in this set are not of the same type",
                          where);
}

TEST(ShapeSetDistances, IndexByIndex) {
  Vertices<double> a = vertexSet<double>({{0, 0}, {1, 1}});
  Vertices<double> b = vertexSet<double>({{3, 4}, {1, 1}});
  Vertices<double> c = vertexSet<double>({{1, 0}});
  ShapeSet<double> here, there;
  here.addShape(&a, false);
  here.addShape(&c, false);
  there.addShape(&b, false);
  there.addShape(&c, false);
  // Index 1 holds the very same object in both sets, and a shape refuses to be measured against
  // itself.
  expectError<ValueError>([&] { here.squareDistances(there); }, "Argument shape is equal to this",
                          "Vector<T> Shape<T>::squareDistances(const Shape<T>&) const");
  Vertices<double> d = vertexSet<double>({{1, 3}});
  // Removing c and appending d puts d at index 1, opposite c in the other set.
  there.removeShape(&c);
  there.addShape(&d, false);
  const std::vector<Vector<double>> squares = here.squareDistances(there);
  ASSERT_EQ(squares.size(), 2u);
  // From (0, 0) to (3, 4) is 9 + 16 = 25, and from (1, 0) to (1, 3) is 9.
  EXPECT_EQ(squares[0][0], 25);
  EXPECT_EQ(squares[0][1], 0);
  EXPECT_EQ(squares[1][0], 9);
  const Vector<double> rms = here.rmsDistances(there);
  // The root is taken of the mean square per shape: (25 + 0) / 2 = 12.5.
  EXPECT_DOUBLE_EQ(rms[0], std::sqrt(12.5));
  EXPECT_DOUBLE_EQ(rms[1], 3);
  const auto neighbours = here.nearestNeighbors(there);
  // For (0, 0) the vertex (1, 1) is nearer than (3, 4), so its index 1 comes first.
  EXPECT_EQ(neighbours[0][0][0], 1u);
  EXPECT_EQ(neighbours[1][0][0], 0u);

  ShapeSet<double> holed, empty;
  holed.addShape(nullptr, false);
  holed.addShape(&d, false);
  // A null partner gives an empty neighbour list here, while the square distances refuse it.
  EXPECT_TRUE(here.nearestNeighbors(holed)[0].empty());
  expectError<UsageError>(
      [&] { here.squareDistances(holed); }, "An entry of the two sets is null",
      "std::vector<Vector<T> > ShapeSet<T>::squareDistances(const ShapeSet&) const");
  expectError<SizeError>([&] { here.rmsDistances(empty); },
                         "The other set holds fewer shapes than this set",
                         "Vector<T> ShapeSet<T>::rmsDistances(const ShapeSet&) const");
  // An empty set called on a longer one is no error, since there is nothing to pair.
  EXPECT_TRUE(empty.squareDistances(here).empty());
  EXPECT_EQ(empty.rmsDistances(here).getSize(), 0);
  EXPECT_TRUE(empty.nearestNeighbors(here).empty());

  Vertices<int> i = vertexSet<int>({{0, 0}}), j = vertexSet<int>({{1, 0}});
  ShapeSet<int> is, js;
  is.addShape(&i, false);
  js.addShape(&j, false);
  // Integer shapes have square distances, but the mean over them is not offered, so the error
  // comes from the vector.
  expectError<TypeError>([&] { is.rmsDistances(js); }, "Method not available for type 'int'",
                         "int Vector<int>::mean()");
}

// A closed mesh of `height` circles of `width` vertices, the circle started at vertex `start`.
QuadMesh<double> tube(int height, int width, int start, double radius = 1) {
  QuadMesh<double> mesh(3, height, width, 0, 0, false);
  for (int l = 0; l < height; ++l)
    for (int j = 0; j < width; ++j) {
      const int i = (j + start) % width;
      const double a = 2 * M_PI * i / width;
      // The term 0.3 * i * i breaks the circle's symmetry, so just one starting vertex fits a
      // reference. It does not depend on the radius, so tubes of two radii differ by the radius
      // alone.
      mesh[l][j] =
          point<double>({radius * std::cos(a), radius * std::sin(a) + 0.3 * i * i, double(l)});
    }
  return mesh;
}

TEST(ShapeSetMeshes, MatchTurnsOnlyClosedMeshesWithPartners) {
  QuadMesh<double> turned = tube(3, 8, 3);
  QuadMesh<double> reference = tube(3, 8, 0);
  QuadMesh<double> open = tube(3, 8, 3);
  open.setOpen(true);
  QuadMesh<double> alone = tube(3, 8, 3);
  Curve<double> curve(vertexSet<double>({{0, 0}, {1, 0}}), false);
  ShapeSet<double> here, there;
  // The pairs in order: closed mesh with mesh, open mesh with mesh, curve with curve, null with
  // mesh, closed mesh with null. Only the first may be turned.
  for (Shape<double>* shape : std::vector<Shape<double>*>{&turned, &open, &curve, nullptr, &alone})
    here.addShape(shape, false);
  for (Shape<double>* shape :
       std::vector<Shape<double>*>{&reference, &reference, &curve, &reference, nullptr})
    there.addShape(shape, false);
  const std::vector<double> before = coordinatesOf(open);
  const Vector<int> offsets = here.matchSurfaces(there);
  ASSERT_EQ(offsets.getSize(), 5);
  // Vertex (j + 5) mod 8 of the turned tube is the reference's vertex j.
  EXPECT_EQ(offsets[0], 5);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(offsets[i], 0);
  // The vertices are reordered in place and not recomputed, so the coordinates match exactly.
  EXPECT_EQ(coordinatesOf(turned), coordinatesOf(reference));
  EXPECT_EQ(coordinatesOf(open), before);
  ShapeSet<double> wrongPartner;
  wrongPartner.addShape(&curve, false);
  ShapeSet<double> closed;
  closed.addShape(&alone, false);
  // A null partner is passed over with offset 0, but a partner of another kind is an error.
  expectError<UsageError>([&] { closed.matchSurfaces(wrongPartner); },
                          "The partner of a closed mesh is not a quadrilateral mesh",
                          "Vector<int> ShapeSet<T>::matchSurfaces(const ShapeSet&)");
  EXPECT_EQ(ShapeSet<double>().matchSurfaces(here).getSize(), 0);
}

TEST(ShapeSetMeshes, VertexDistancesBetweenMeshes) {
  QuadMesh<double> a = tube(2, 5, 0);
  QuadMesh<double> b = tube(2, 5, 0, 2);
  Curve<double> curve(vertexSet<double>({{0, 0, 0}}, 3), true);
  ShapeSet<double> here, there;
  here.addShape(&a, false);
  here.addShape(&a, false);
  here.addShape(&curve, false);
  QuadMesh<double> copy(a);
  there.addShape(&copy, false);
  there.addShape(&b, false);
  there.addShape(&a, false);
  const std::vector<Matrix<double>> distances = here.sdistance(there);
  ASSERT_EQ(distances.size(), 3u);
  ASSERT_EQ(distances[0].getSize1(), 2);
  ASSERT_EQ(distances[0].getSize2(), 5);
  for (int l = 0; l < 2; ++l)
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(distances[0][l][k], 0);
      // Radii 1 and 2 about the same axis put each vertex 1 away from its partner.
      EXPECT_NEAR(distances[1][l][k], 1, 1e-12);
    }
  // An entry that is not a mesh gets an empty matrix, so the results stay aligned with the
  // entries.
  EXPECT_EQ(distances[2].getSize1(), 0);
  QuadMesh<double> small = tube(1, 5, 0);
  ShapeSet<double> smaller;
  smaller.addShape(&small, false);
  expectError<SizeError>([&] { here.sdistance(smaller); },
                         "The other set holds fewer shapes than this set",
                         "std::vector<Matrix<T> > ShapeSet<T>::sdistance(const ShapeSet&) const");
  ShapeSet<double> one;
  one.addShape(&a, false);
  // One entry on each side passes the count test; the partner then fails with one level against
  // two.
  expectError<SizeError>([&] { one.sdistance(smaller); },
                         "The other mesh is smaller than this mesh",
                         "std::vector<Matrix<T> > ShapeSet<T>::sdistance(const ShapeSet&) const");
}

TEST(ShapeSetMeshes, MeanOfSetsIndexByIndex) {
  QuadMesh<double> m = tube(2, 4, 0);
  QuadMesh<double> n = tube(2, 4, 0, 3);
  m.setName("m");
  n.setName("n");
  Curve<double> curve(vertexSet<double>({{0, 0, 0}}, 3), true);
  ShapeSet<double> a, b;
  // Index 0 pairs null with m, index 1 pairs n with m, and index 2 pairs a curve with null.
  a.addShape(nullptr, true);
  a.addShape(&n, false);
  a.addShape(&curve, true);
  b.addShape(&m, true);
  b.addShape(&m, true);
  b.addShape(nullptr, true);
  ShapeSet<double> mean = ShapeSet<double>::computeMean({&a, &b});
  EXPECT_EQ(mean.getName(), "mean");
  ASSERT_EQ(mean.getSize(), 3);
  ASSERT_NE(mean[0], nullptr);
  // The name comes from the first mesh found at the index: m where the first set has null, n where
  // both sets have a mesh.
  EXPECT_EQ(mean[0]->getName(), "m");
  EXPECT_TRUE(mean.isReference(0));
  EXPECT_EQ(coordinatesOf(*mean[0]), coordinatesOf(m));
  EXPECT_NE(mean[0]->getServer(), m.getServer());
  EXPECT_EQ(mean[1]->getName(), "n");
  EXPECT_FALSE(mean.isReference(1));
  // Radii 3 and 1 average to 2, and the term that ignores the radius stays as it is.
  EXPECT_EQ(coordinatesOf(*mean[1]), coordinatesOf(tube(2, 4, 0, 2)));
  EXPECT_EQ(mean[2], nullptr);
  // No mesh stands at index 2, so the entry is null and loses its flag, though both sets flagged
  // theirs.
  EXPECT_FALSE(mean.isReference(2));
  mean.clear();
  EXPECT_EQ(ShapeSet<double>::computeMean({}).getSize(), 0);
  ShapeSet<double> shorter;
  expectError<SizeError>(
      [&] {
        ShapeSet<double>::computeMean({&a, &shorter});
      },
      "A listed set holds fewer shapes than the first",
      "ShapeSet<T> ShapeSet<T>::computeMean(const vector<const ShapeSet<T>*>&)");
}

using ShapeSetSaving = TemporaryFolder;

TEST_F(ShapeSetSaving, WritesOneFilePerShapeUnderTheSetsName) {
  Curve<double> a(vertexSet<double>({{1, 2}}), false);
  Vertices<double> b = vertexSet<double>({{3, 4}});
  a.setName("a");
  b.setName("b");
  ShapeSet<double> set;
  set.setName("s");
  set.addShape(&a, false);
  set.addShape(nullptr, false);
  set.addShape(&b, true);
  set.save(directory, false);
  EXPECT_TRUE(exists(path("s-a.cv")));
  // The file name is the set's name, a dash, the shape's name and an extension chosen by kind. The
  // null entry is passed over.
  EXPECT_EQ(contents(path("s-b.vx")), "# 6\n# 2\n# 1\n3 4\n");
  // With a trailing slash the folder is the same, so the files just written are met again and may
  // not be replaced.
  expectError<FileWriteError>([&] { set.save(directory + "/", false); }, "File already exists",
                              "void Shape::save(const string&,const bool) const");
  set.save(directory + "/", true);
  // An empty set writes nothing, so a missing folder is neither reported nor created.
  ShapeSet<double>().save(path("nowhere"), false);
  EXPECT_FALSE(exists(path("nowhere")));
}

TEST_F(ShapeSetSaving, RefusesNamesThatLeaveTheFolderAndCollisionsBeforeWriting) {
  const char* where = "void ShapeSet<T>::save(const string&,const bool) const";
  const char* unsafe = "A set or shape name holds a path separator or is \".\" or \"..\"";
  Vertices<double> first = vertexSet<double>({{1, 2}});
  Vertices<double> second = vertexSet<double>({{3, 4}});
  first.setName("first");
  struct Case {
    const char* setName;
    const char* shapeName;
    const char* what;
  };
  // Each name is judged by itself: ".." is refused as a set name although a dash and the shape's
  // name would follow it.
  const Case cases[] = {{"s", "../../escape", unsafe},
                        {"..", "x", unsafe},
                        {"s", ".", unsafe},
                        {"a/b", "x", unsafe},
                        {"s", "first", "Two shapes of the set would be saved to the same file"}};
  for (const Case& c : cases) {
    ShapeSet<double> set;
    set.setName(c.setName);
    second.setName(c.shapeName);
    set.addShape(&first, false);
    set.addShape(&second, false);
    // Overwriting is allowed here, so it does not excuse a collision. The first shape has a valid
    // name in each case, and the folder still being empty shows that the names are checked before
    // a file is written.
    expectError<ValueError>([&] { set.save(directory, true); }, c.what, where);
    EXPECT_TRUE(std::filesystem::is_empty(directory)) << c.shapeName;
  }
  ShapeSet<double> set;
  set.addShape(&first, false);
  expectError<ValueError>([&] { set.save("", true); }, "The directory name is empty", where);
  // Same names of different kinds go to different files.
  VertexStack<double> stack;
  stack.setName("first");
  set.addShape(&stack, false);
  set.save(directory, false);
  // This set was given no name, so the file names begin with the dash, and the extension keeps the
  // two shapes apart.
  EXPECT_TRUE(exists(path("-first.vx")));
  EXPECT_TRUE(exists(path("-first.vs")));
}

}  // namespace
