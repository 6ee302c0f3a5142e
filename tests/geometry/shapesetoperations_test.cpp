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
  EXPECT_FALSE(set.onlyShapeType(VerticesShape));
  set.setName("leaves");
  set.addShape(&a, true);
  set.addShape(nullptr, false);
  set.addShape(&b, false);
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
  EXPECT_EQ((*copy)[0]->getServer(), a.getServer());
  copy->clear();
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
    shapes[i].removeOutside(i, i);
    set.addShape(&shapes[i], false);
  }
  std::unique_ptr<Shape<double>> mean(set.average());
  ASSERT_NE(mean, nullptr);
  EXPECT_EQ(coordinatesOf(*mean), (std::vector<double>{3}));
  EXPECT_NE(mean->getServer(), pool.getServer());
  EXPECT_EQ(coordinatesOf(pool), (std::vector<double>{0, 3, 6}));
  EXPECT_EQ(mean->getName(), "");

  Vertices<int> ints = vertexSet<int>({{0}, {1}, {1}}, 1);
  std::vector<Vertices<int>> parts(3, ints);
  ShapeSet<int> intSet;
  for (int i = 0; i < 3; ++i) {
    parts[i].removeOutside(i, i);
    intSet.addShape(&parts[i], false);
  }
  EXPECT_EQ(coordinatesOf(*std::unique_ptr<Shape<int>>(intSet.average())), (std::vector<int>{0}));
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
  expectError<ValueError>([&] { here.squareDistances(there); }, "Argument shape is equal to this",
                          "Vector<T> Shape<T>::squareDistances(const Shape<T>&) const");
  Vertices<double> d = vertexSet<double>({{1, 3}});
  there.removeShape(&c);
  there.addShape(&d, false);
  const std::vector<Vector<double>> squares = here.squareDistances(there);
  ASSERT_EQ(squares.size(), 2u);
  EXPECT_EQ(squares[0][0], 25);
  EXPECT_EQ(squares[0][1], 0);
  EXPECT_EQ(squares[1][0], 9);
  const Vector<double> rms = here.rmsDistances(there);
  EXPECT_DOUBLE_EQ(rms[0], std::sqrt(12.5));
  EXPECT_DOUBLE_EQ(rms[1], 3);
  const auto neighbours = here.nearestNeighbors(there);
  EXPECT_EQ(neighbours[0][0][0], 1u);
  EXPECT_EQ(neighbours[1][0][0], 0u);

  ShapeSet<double> holed, empty;
  holed.addShape(nullptr, false);
  holed.addShape(&d, false);
  EXPECT_TRUE(here.nearestNeighbors(holed)[0].empty());
  expectError<UsageError>([&] { here.squareDistances(holed); }, "An entry of the two sets is null",
                          "std::vector<Vector<T> > ShapeSet<T>::squareDistances(const ShapeSet&) const");
  expectError<SizeError>([&] { here.rmsDistances(empty); },
                         "The other set holds fewer shapes than this set",
                         "Vector<T> ShapeSet<T>::rmsDistances(const ShapeSet&) const");
  EXPECT_TRUE(empty.squareDistances(here).empty());
  EXPECT_EQ(empty.rmsDistances(here).getSize(), 0);
  EXPECT_TRUE(empty.nearestNeighbors(here).empty());

  Vertices<int> i = vertexSet<int>({{0, 0}}), j = vertexSet<int>({{1, 0}});
  ShapeSet<int> is, js;
  is.addShape(&i, false);
  js.addShape(&j, false);
  expectError<TypeError>([&] { is.rmsDistances(js); }, "Method not available for type 'int'",
                         "int Vector<int>::mean()");
}

using ShapeSetSaving = TemporaryFolder;

TEST_F(ShapeSetSaving, WritesOneFilePerShapeUnderTheSetsName) {
  VertexStack<double> a;
  a.append(vertexSet<double>({{1, 2}}));
  Vertices<double> b = vertexSet<double>({{3, 4}});
  a.setName("a");
  b.setName("b");
  ShapeSet<double> set;
  set.setName("s");
  set.addShape(&a, false);
  set.addShape(nullptr, false);
  set.addShape(&b, true);
  set.save(directory, false);
  EXPECT_TRUE(exists(path("s-a.vs")));
  EXPECT_EQ(contents(path("s-b.vx")), "# 6\n# 2\n# 1\n3 4\n");
  expectError<FileWriteError>([&] { set.save(directory + "/", false); }, "File already exists",
                              "void Shape::save(const string&,const bool) const");
  set.save(directory + "/", true);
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
  EXPECT_TRUE(exists(path("-first.vx")));
  EXPECT_TRUE(exists(path("-first.vs")));
}

}  // namespace
