/*
 * Checks two ways of describing how one shape moves to another: a text table from saveDeformations
 * and a curve stack from deformations. Both pair vertices by index and refuse shapes that differ
 * in space or size. The table holds a position followed by a displacement, whereas the stack holds
 * a position followed by the target position. The file tests work in the folder of their fixture,
 * through its path, create and contents helpers.
 */
#include <gtest/gtest.h>

#include "core/filewriteerror.h"
#include "core/sizeerror.h"
#include "geometry/curvestack.h"
#include "tests/common/testing.h"
#include "tests/geometry/geometry_testing.h"
#include "tests/geometry/shapefile_testing.h"

namespace {

using DeformationTables = TemporaryFolder;

TEST_F(DeformationTables, OneLineOfPositionsAndDisplacementsPerVertex) {
  Vertices<double> here = vertexSet<double>({{0, 0}, {1, 0}});
  Vertices<double> there = vertexSet<double>({{0, 1}, {1, 2}});
  here.saveDeformations(there, path("table.txt"), false);
  // A tab follows each value, the last one included. The second vertex moves from (1, 0) to (1,
  // 2), hence 1 0 and then 0 2.
  EXPECT_EQ(contents(path("table.txt")), "0\t0\t0\t1\t\n1\t0\t0\t2\t\n");
  Vertices<int> a = vertexSet<int>({{-3, 7}});
  // The difference -2147483647 - 7 = -2147483654 does not fit a 32-bit int; the expected value is
  // that result plus 2^32, 2147483642.
  Vertices<int> b = vertexSet<int>({{2, -2147483647}});
  a.saveDeformations(b, path("ints.txt"), false);
  EXPECT_EQ(contents(path("ints.txt")), "-3\t7\t5\t2147483642\t\n");
  Vertices<double> none(2, 0, 0, 0), alsoNone(2, 0, 0, 0);
  none.saveDeformations(alsoNone, path("none"), false);
  EXPECT_EQ(contents(path("none")), "");
}

TEST_F(DeformationTables, RealsTakeSixDigitsWhateverTheLocale) {
  // printf's "%.6g" in the C locale.
  const struct {
    float value;
    const char* text;
  } cases[] = {{1e-5f, "1e-05"}, {1e-4f, "0.0001"}, {1e7f, "1e+07"},
               {2.5f, "2.5"},    {-1.25f, "-1.25"}, {123456789.0f, "1.23457e+08"}};
  // Has to exist before the tables are written. The expected texts keep their decimal point all
  // the same.
  const GlobalDecimalComma comma;
  Vertices<float> zero(1, 0, 0, 0), moved(1, 0, 0, 0);
  std::string expected;
  for (const auto& c : cases) {
    // Starting from 0 makes the displacement equal to the value itself, so the second column shows
    // its formatting alone.
    zero.append(point<float>({0}));
    moved.append(point<float>({c.value}));
    expected += std::string("0\t") + c.text + "\t\n";
  }
  zero.saveDeformations(moved, path("floats.txt"), false);
  EXPECT_EQ(contents(path("floats.txt")), expected);
  Vertices<long double> wide = vertexSet<long double>({{1.0L / 3}}, 1);
  Vertices<long double> same(wide);
  wide.saveDeformations(same, path("wide.txt"), false);
  EXPECT_EQ(contents(path("wide.txt")), "0.333333\t0\t\n");
}

TEST_F(DeformationTables, RefusalsComeBeforeTheFileIsTouched) {
  const char* where = "void Shape<T>::saveDeformations(const Shape&,const string&) const";
  Vertices<double> a = vertexSet<double>({{0, 0}});
  Vertices<double> pair = vertexSet<double>({{0, 0}, {1, 1}});
  Vertices<double> deep = vertexSet<double>({{0, 0, 0}}, 3);
  create(path("kept"), "old");
  // The file exists and may not be overwritten, yet the size error is the one reported, so shapes
  // are compared first.
  expectError<SizeError>([&] { a.saveDeformations(pair, path("kept"), false); },
                         "Space or size mismatch between shapes", where);
  // Same number of vertices, but three coordinates instead of two. Permission to overwrite does
  // not help, and the old contents must survive.
  expectError<SizeError>([&] { a.saveDeformations(deep, path("kept"), true); },
                         "Space or size mismatch between shapes", where);
  try {
    // A shape always matches itself, which leaves the existing file as the only reason to fail.
    a.saveDeformations(a, path("kept"), false);
    ADD_FAILURE() << "no error";
  } catch (const FileWriteError& error) {
    EXPECT_EQ(error.getWhat(), "File " + path("kept") + " already exists");
    EXPECT_EQ(error.getWhere(), where);
    // For this refusal the path is part of the message and the filename field stays empty. A
    // failed opening, tested below, does the reverse: the message gives the system's reason and
    // the field holds the path.
    EXPECT_EQ(error.getFilename(), "");
  }
  EXPECT_EQ(contents(path("kept")), "old");
  a.saveDeformations(a, path("kept"), true);
  EXPECT_EQ(contents(path("kept")), "0\t0\t0\t0\t\n");
  try {
    a.saveDeformations(a, path("missing/table"), true);
    ADD_FAILURE() << "no error";
  } catch (const FileWriteError& error) {
    EXPECT_EQ(error.getWhat(), "Cannot open file for writing: No such file or directory");
    EXPECT_EQ(error.getFilename(), path("missing/table"));
  }
}

TEST(DisplacementStacks, OpenSegmentsOnAPoolOfTheirOwn) {
  Vertices<double> here = vertexSet<double>({{0, 0}, {1, 0}});
  Vertices<double> there = vertexSet<double>({{0, 1}, {1, 2}});
  CurveStack<double> moves = here.deformations(there);
  // The literal pins the numeric value of the shape type, not just its name.
  EXPECT_EQ(moves.getShapeType(), 3);
  EXPECT_EQ(moves.getShapeTypeName(), "OpenCurveStack");
  ASSERT_EQ(moves.getHeight(), 2);
  EXPECT_TRUE(moves[1].isOpen());
  // Each level runs from a vertex to its target in absolute coordinates: the second ends at (1,
  // 2), where the table would show the displacement (0, 2).
  EXPECT_EQ(coordinatesOf(moves), (std::vector<double>{0, 0, 0, 1, 1, 0, 1, 2}));
  EXPECT_EQ(moves.getServer()->getSize(), 4);
  // The four pool vertices are copies, two per segment, so writing to the stack must leave the
  // source shape alone.
  moves[0][0][0] = 9;
  EXPECT_EQ(here[0][0], 0);
  Vertices<int> point45 = vertexSet<int>({{4, 5}});
  Vertices<int> copy(point45);
  // A vertex that does not move still gives a segment of two equal vertices.
  CurveStack<int> self = point45.deformations(copy);
  EXPECT_EQ(coordinatesOf(self), (std::vector<int>{4, 5, 4, 5}));
  Vertices<float> none(2, 0, 0, 0), alsoNone(2, 0, 0, 0);
  // Two empty shapes match and give a stack without levels, while one vertex against none is a
  // mismatch.
  EXPECT_EQ(none.deformations(alsoNone).getHeight(), 0);
  Vertices<float> one = vertexSet<float>({{1, 1}});
  expectError<SizeError>([&] { one.deformations(none); }, "Space or size mismatch between shapes",
                         "CurveStack<T> Shape<T>::deformations(Shape&)");
}

}  // namespace
