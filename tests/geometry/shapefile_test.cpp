/*
 * Checks the text format in which vertex sets and stacks are saved and loaded, from exact layout
 * to error reports. The layout tests write to a string; the others go through files in a temporary
 * folder, by way of save, load, the file-name constructors or loadFile. Round trips compare
 * against the six-digit text of a value, since reals lose precision on the way out. Error tests
 * match the message, the reporting signature and the file path, and several also check that the
 * target shape or existing file is left as it was.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <sstream>

#include "core/fileformaterror.h"
#include "core/filereaderror.h"
#include "core/filewriteerror.h"
#include "geometry/vertexstack.h"
#include "tests/common/testing.h"
#include "tests/geometry/geometry_testing.h"
#include "tests/geometry/shapefile_testing.h"

namespace {

// Calls write directly, so a layout can be compared as a string without the suffix and overwrite
// rules of save.
template <class T>
std::string written(const Shape<T>& shape) {
  std::ostringstream out;
  shape.write(out);
  return out.str();
}

// A 3-D stack of one level of one vertex and one level of two, each level on a pool of its own.
VertexStack<double> twoLevelStack() {
  VertexStack<double> stack;
  stack.append(vertexSet<double>({{0, 0, 0}}, 3));
  stack.append(vertexSet<double>({{1, 0, 0}, {1, 1, 0}}, 3));
  return stack;
}

using ShapeFileText = TemporaryFolder;

TEST_F(ShapeFileText, WritesTheVertexSetAndStackLayouts) {
  // The three header lines hold the type code, the space dimension and the vertex count; then
  // comes one vertex per line.
  EXPECT_EQ(written(vertexSet<double>({{0, 0}, {1.5, 0}, {1, 2.25}})),
            "# 6\n# 2\n# 3\n0 0\n1.5 0\n1 2.25\n");
  // In a stack the third number counts levels, and each level follows two blank lines with its own
  // vertex count. The dimension is stated once, for the whole stack.
  EXPECT_EQ(written(twoLevelStack()), "# 7\n# 3\n# 2\n\n\n# 1\n0 0 0\n\n\n# 2\n1 0 0\n1 1 0\n");
  EXPECT_EQ(written(Vertices<double>()), "# 6\n# 0\n# 0\n");
  EXPECT_EQ(written(VertexStack<int>()), "# 7\n# 0\n# 0\n");
  EXPECT_EQ(written(vertexSet<int>({{-7, 2147483647}})), "# 6\n# 2\n# 1\n-7 2147483647\n");
}

TEST_F(ShapeFileText, RealsTakeSixSignificantDigitsWhateverTheLocale) {
  // printf's "%.6g" in the C locale; float and long double give the same texts.
  const struct {
    // Exponent form starts at 1e6 and below 1e-4, judged after rounding: 999999.5 rounds to seven
    // digits before the point and so prints as 1e+06.
    double value;
    const char* text;
  } cases[] = {{0.1, "0.1"},
               {1e6, "1e+06"},
               {1e-6, "1e-06"},
               {2.5, "2.5"},
               {100, "100"},
               {1234567.0, "1.23457e+06"},
               {-0.000123456789, "-0.000123457"},
               {3.14159265, "3.14159"},
               {1e-5, "1e-05"},
               {999999.5, "1e+06"},
               {1.5e300, "1.5e+300"}};
  // Stays in force until the end of the test, so both the writing in the loop and the reading
  // after it must use a decimal point regardless of the global locale.
  const GlobalDecimalComma comma;
  for (const auto& c : cases) {
    const std::string expected = std::string("# 6\n# 1\n# 1\n") + c.text + "\n";
    EXPECT_EQ(written(vertexSet<double>({{c.value}}, 1)), expected) << c.value;
    // 1.5e300 is beyond the range of float, whose largest value is about 3.4e38, so that case is
    // left out for float.
    if (c.value < 1e38)
      EXPECT_EQ(written(vertexSet<float>({{float(c.value)}}, 1)), expected) << c.value;
    EXPECT_EQ(written(vertexSet<long double>({{(long double)c.value}}, 1)), expected) << c.value;
  }
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // set opens the file.
  std::ofstream(path("comma.vx")) << "# 6\n# 1\n# 1\n2.5\n";
  Vertices<double> back(path("comma.vx"));
  EXPECT_EQ(back[0][0], 2.5);
}

// Written and read back, a real is the C library's reading of its "%.6g" text.
template <class T>
T throughText(T value) {
  char text[64];
  // Widening to long double is exact, so one format serves the three real types.
  std::snprintf(text, sizeof text, "%.6Lg", (long double)value);
  // Each type is parsed by its own function, because going through a wider type could round twice
  // and differ in the last bit.
  if constexpr (std::is_same_v<T, float>)
    return std::strtof(text, nullptr);
  else if constexpr (std::is_same_v<T, double>)
    return std::strtod(text, nullptr);
  else
    return std::strtold(text, nullptr);
}

template <class T>
class ShapeFileRoundTrip : public TemporaryFolder {};
using CoordinateTypes = ::testing::Types<int, float, double, long double>;
TYPED_TEST_SUITE(ShapeFileRoundTrip, CoordinateTypes);

TYPED_TEST(ShapeFileRoundTrip, ReadsBackWhatItWroteAtSixDigits) {
  using T = TypeParam;
  // A fixed seed repeats the same cloud on each run, so a failure can be reproduced.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> uniform(-1e4, 1e4);
  Vertices<T> set(3, 0, 0, 0);
  for (int i = 0; i < 200; ++i) {
    Vector<T> v(3);
    // The third coordinate is scaled to at most 0.001 in size, which brings in small values
    // written with an exponent. For int it truncates to 0.
    for (int k = 0; k < 3; ++k) v[k] = T(uniform(random) * (k == 2 ? 1e-7 : 1));
    set.append(v);
  }
  // The base class depends on the type parameter, so path must be reached through this.
  set.save(this->path("cloud"), false);
  Vertices<T> back(this->path("cloud.vx"));
  ASSERT_EQ(back.getNumVertices(), 200);
  ASSERT_EQ(back.getSpace(), 3);
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(back.getIndex(i), i);
    for (int k = 0; k < 3; ++k) {
      // Integers are written in full and must match exactly. Reals match only after the same
      // rounding, for example 1234.5678 returns as 1234.57.
      const T expected = std::is_integral_v<T> ? set[i][k] : throughText(set[i][k]);
      EXPECT_EQ(back[i][k], expected) << i << " " << k;
    }
  }
  // Loading through the constructor sets no name, unlike loadFile, which takes one from the file
  // name.
  EXPECT_EQ(back.getName(), "");
}

TEST_F(ShapeFileText, AStackReadsBackOnOnePoolInConsecutiveSlots) {
  VertexStack<double> stack = twoLevelStack();
  // An empty level in the middle checks that a count of 0 keeps its place and does not shift the
  // levels after it.
  stack.insert(1, Vertices<double>(3, 0, 0, 0));
  ASSERT_NE(stack[0].getServer(), stack[2].getServer());
  stack.save(path("stack"), false);
  VertexStack<double> back(path("stack.vs"));
  ASSERT_EQ(back.getHeight(), 3);
  EXPECT_EQ(back[0].getNumVertices(), 1);
  EXPECT_EQ(back[1].getNumVertices(), 0);
  EXPECT_EQ(back[2].getNumVertices(), 2);
  EXPECT_EQ(back.getServer()->getSize(), 3);
  // One reference belongs to the stack and one to each of its three levels, the empty level
  // included.
  EXPECT_EQ(back.getServer()->getRefs(), 4);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(back[k].getServer(), back.getServer());
  EXPECT_EQ(slotsOf(back[0]), (std::vector<int>{0}));
  // Slots go on from the previous levels: the first level took slot 0 and the empty one took none,
  // so this level starts at 1.
  EXPECT_EQ(slotsOf(back[2]), (std::vector<int>{1, 2}));
  EXPECT_EQ(coordinatesOf(back), coordinatesOf(stack));
}

TEST_F(ShapeFileText, AStackWithoutLevelsReadsBackEmpty) {
  VertexStack<float> empty;
  empty.save(path("none"), false);
  EXPECT_EQ(contents(path("none.vs")), "# 7\n# 0\n# 0\n");
  VertexStack<float> back;
  // The stack starts with a level so that loading an empty file has something to discard.
  // Afterwards there is still a pool, only with no vertices in it.
  back.append(vertexSet<float>({{1, 2}}));
  back.load(path("none.vs"));
  EXPECT_EQ(back.getHeight(), 0);
  ASSERT_NE(back.getServer(), nullptr);
  EXPECT_EQ(back.getServer()->getSize(), 0);
}

TEST_F(ShapeFileText, AnEmptySetReadsBackOnAnEmptyPool) {
  Vertices<double>().save(path("empty"), false);
  Vertices<double> back = vertexSet<double>({{1, 2}});
  back.load(path("empty.vx"));
  EXPECT_EQ(back.getNumVertices(), 0);
  ASSERT_NE(back.getServer(), nullptr);
  EXPECT_EQ(back.getServer()->getSize(), 0);
  EXPECT_EQ(back.getSpace(), 0);
}

TEST_F(ShapeFileText, ReadingIsDrivenByWhiteSpaceAndReturnsTheFileCode) {
  // Line breaks carry no meaning, and a number may touch its # or stand apart from it. The code 0
  // is returned as found, so read does not insist on the code of its own kind.
  std::istringstream loose("\n#0 \t#2\n#   2\n 1 2\t3\n4");
  Vertices<int> set;
  EXPECT_EQ(set.read(loose), 0);
  EXPECT_EQ(coordinatesOf(set), (std::vector<int>{1, 2, 3, 4}));
  std::istringstream stack("# 3 # 1 # 2 # 1 5 # 2 6 7 trailing words");
  VertexStack<int> levels;
  EXPECT_EQ(levels.read(stack), 3);
  EXPECT_EQ(coordinatesOf(levels), (std::vector<int>{5, 6, 7}));
  // Reading stops after the last coordinate the counts call for, leaving the stream usable for
  // whatever follows.
  std::string rest;
  stack >> rest;
  EXPECT_EQ(rest, "trailing");
}

TEST_F(ShapeFileText, ReadingKeepsTheNameAndDropsTheOldPoolOnly) {
  Vertices<double> set = vertexSet<double>({{9, 9}});
  set.setName("kept");
  // This copy holds the old pool alive. After the read it must be the sole owner, with its
  // coordinates untouched.
  Vertices<double> sharer(set);
  std::istringstream in("# 6 # 2 # 1 1 2");
  set.read(in);
  EXPECT_EQ(set.getName(), "kept");
  EXPECT_NE(set.getServer(), sharer.getServer());
  EXPECT_EQ(sharer.getServer()->getRefs(), 1);
  EXPECT_EQ(coordinatesOf(sharer), (std::vector<double>{9, 9}));
}

TEST_F(ShapeFileText, MalformedFilesAreFormatErrorsNamingTheFile) {
  struct Case {
    const char* text;
    const char* what;
  };
  const char* header = "Invalid shape file header";
  const char* negative = "Negative number in shape file header";
  const char* coordinate = "Missing or invalid vertex coordinate in shape file";
  const char* space = "Space dimension above 3 in shape file";
  // The message depends on where reading stops. A count too large for int fails as a header; two
  // plane vertices with three numbers fail as a coordinate; and a huge count must fail at the
  // first missing number. In "1 2,5" the comma ends the number 2 and cannot begin another.
  const Case sets[] = {
      {"", header},
      {"# 6\n# 2\n", header},
      {"# 6\n# x\n# 1\n", header},
      {"# 6\n# 2\n# 99999999999\n", header},
      {"# 6\n# 2\n# -3\n", negative},
      {"# 6\n# -2\n# 0\n", negative},
      {"# 6\n# 2\n# 2\n1 2\n3\n", coordinate},
      {"# 6\n# 2\n# 2147483647\n1 2\n", coordinate},
      {"# 6\n# 2\n# 1\n1 two\n", coordinate},
      {"# 6\n# 2\n# 1\n1 2,5\n", coordinate},
      {"# 6\n# 0\n# 2147483647\n", "Vertices without coordinates in shape file"},
      // No vertex to read, yet the bounding box would take corners of that dimension.
      {"#0\n#2147483647\n#0\n", space},
      {"# 6\n# 4\n# 0\n", space},
  };
  // The set holds a vertex before each load, so the check at the end of the loop shows that a
  // failed read replaces nothing.
  for (const Case& c : sets) {
    create(path("bad.vx"), c.text);
    Vertices<double> set = vertexSet<double>({{1, 2}});
    // The source is read, which sees only a stream, yet the error must name the file, so the path
    // has to be added on the way out through load.
    expectFileError<FileFormatError>([&] { set.load(path("bad.vx")); }, c.what,
                                     "int Vertices<T>::read(istream&)", path("bad.vx"));
    EXPECT_EQ(coordinatesOf(set), (std::vector<double>{1, 2})) << c.text;
  }
  // A missing level count is a header error, as in the first two texts, where more levels are
  // announced than present. A level with too few numbers is a coordinate error.
  const Case stacks[] = {
      {"# 7\n# 2\n# 2\n\n\n# 1\n1 2\n", header},
      {"# 7\n# 2\n# 2147483647\n\n\n# 0\n", header},
      {"# 7\n# 2\n# 1\n\n\n# -1\n", negative},
      {"# 7\n# 2\n# 1\n\n\n# 2\n1 2\n", coordinate},
      {"# 7\n# 47483647\n# 0\n", space},
  };
  for (const Case& c : stacks) {
    create(path("bad.vs"), c.text);
    VertexStack<int> stack;
    stack.append(vertexSet<int>({{1, 2}}));
    expectFileError<FileFormatError>([&] { stack.load(path("bad.vs")); }, c.what,
                                     "int VertexStack<T>::read(istream&)", path("bad.vs"));
    EXPECT_EQ(stack.getHeight(), 1) << c.text;
  }
  // A fractional coordinate is refused for an int set, not cut down to 1.
  create(path("real.vx"), "# 6\n# 1\n# 1\n1.5\n");
  expectFileError<FileFormatError>([&] { Vertices<int> set(path("real.vx")); }, coordinate,
                                   "int Vertices<T>::read(istream&)", path("real.vx"));
}

TEST_F(ShapeFileText, SaveAppendsTheKindsSuffixUnlessPresent) {
  // The directory must exist for save to succeed. Its dot also checks that the suffix is judged on
  // the file name, so "x.y/z" still gets one.
  std::filesystem::create_directory(path("x.y"));
  const Vertices<double> set = vertexSet<double>({{1, 2}});
  struct Case {
    const char* given;
    const char* file;
  };
  // Only the exact suffix of the kind counts: upper case or the suffix of another kind is kept as
  // part of the name, and ".vx" is added after it.
  const Case cases[] = {{"a", "a.vx"},
                        {"b.vx", "b.vx"},
                        {"c.VX", "c.VX.vx"},
                        {"d.cv", "d.cv.vx"},
                        {"x.y/z", "x.y/z.vx"}};
  for (const Case& c : cases) {
    EXPECT_EQ(set.fileNameWithSuffix(path(c.given)), path(c.file));
    set.save(path(c.given), false);
    EXPECT_TRUE(exists(path(c.file))) << c.file;
  }
  EXPECT_EQ(twoLevelStack().fileNameWithSuffix("s"), "s.vs");
  EXPECT_EQ(CodedShape<double>(0).fileNameWithSuffix("s"), "s.cv");
  EXPECT_EQ(CodedShape<double>(2).fileNameWithSuffix("s.cs"), "s.cs");
  EXPECT_EQ(CodedShape<double>(5).fileNameWithSuffix("s"), "s.qm");
  EXPECT_EQ(CodedShape<double>(8).fileNameWithSuffix("s"), "s.tm");
  // An unknown type code has no suffix, so the name comes back unchanged.
  EXPECT_EQ(CodedShape<double>(9).fileNameWithSuffix("s"), "s");
}

TEST_F(ShapeFileText, SaveRefusesToReplaceUnlessAsked) {
  const char* where = "void Shape::save(const string&,const bool) const";
  create(path("leaf.vx"), "keep");
  const Vertices<double> set = vertexSet<double>({{1, 2}});
  // The existence check applies to the name after the suffix is added: "leaf" is refused because
  // "leaf.vx" exists.
  expectFileError<FileWriteError>([&] { set.save(path("leaf"), false); }, "File already exists",
                                  where, path("leaf.vx"));
  EXPECT_EQ(contents(path("leaf.vx")), "keep");
  set.save(path("leaf"), true);
  EXPECT_EQ(contents(path("leaf.vx")), "# 6\n# 2\n# 1\n1 2\n");
}

TEST_F(ShapeFileText, AFileThatCannotBeWrittenIsAWriteErrorNamingIt) {
  const char* where = "void Shape::save(const string&,const bool) const";
  const Vertices<double> set = vertexSet<double>({{1, 2}});
  // Permission to overwrite does not create directories, so the missing folder still makes the
  // save fail.
  expectFileError<FileWriteError>([&] { set.save(path("missing/leaf"), true); },
                                  "Cannot open file for writing: No such file or directory", where,
                                  path("missing/leaf.vx"));
  // A kind without a suffix writes to the very name given, and only a regular file is replaced.
  struct Uncoded : Vertices<double> {
    ShapeType getShapeType() const override { return ShapeType(9); }
  } uncoded;
  // The base assignment is named in full because the implicit assignment of the derived struct
  // hides it and would not accept a plain set.
  uncoded.Vertices<double>::operator=(set);
  // The device exists only on some systems, so the check runs where it is found. Overwriting is
  // allowed here, and the target is still refused because it is not a regular file.
  if (exists("/dev/full"))
    expectFileError<FileWriteError>([&] { uncoded.save("/dev/full", true); },
                                    "Cannot open file for writing: Not a regular file", where,
                                    "/dev/full");
}

TEST_F(ShapeFileText, WritersTurnStreamFailuresIntoWriteErrors) {
  std::ostringstream failed;
  failed.setstate(std::ios_base::failbit);
  // The exception mask belongs to the caller, so a writer that changes it must put it back even
  // when it leaves by throwing.
  const std::ios_base::iostate mask = failed.exceptions();
  // A default-constructed error supplies the expected message, which keeps the test independent of
  // its wording.
  FileWriteError probe;
  expectError<FileWriteError>(
      [&] {
        vertexSet<double>({{1, 2}}).write(failed);
      },
      probe.getWhat(), "void Vertices<T>::write(ostream&) const");
  EXPECT_EQ(failed.exceptions(), mask);
  expectError<FileWriteError>([&] { twoLevelStack().write(failed); }, probe.getWhat(), "<unknown>");
  EXPECT_EQ(failed.exceptions(), mask);
}

TEST_F(ShapeFileText, LoadFileBuildsTheKindNamedByTheFile) {
  // Blank space may precede the header. The name loses only its last suffix, so "leaf.old.vx"
  // gives "leaf.old".
  create(path("leaf.old.vx"), "\n# 6\n# 1\n# 2\n4\n5\n");
  // loadFile hands back a raw pointer that the caller must delete, hence the smart pointer.
  std::unique_ptr<Shape<double>> set(Shape<double>::loadFile(path("leaf.old.vx")));
  ASSERT_NE(dynamic_cast<Vertices<double>*>(set.get()), nullptr);
  EXPECT_EQ(set->getName(), "leaf.old");
  EXPECT_EQ(coordinatesOf(*set), (std::vector<double>{4, 5}));
  twoLevelStack().save(path("levels"), false);
  std::unique_ptr<Shape<double>> stack(Shape<double>::loadFile(path("levels.vs")));
  ASSERT_NE(dynamic_cast<VertexStack<double>*>(stack.get()), nullptr);
  EXPECT_EQ(stack->getName(), "levels");
  // The size of a stack counts vertices over its levels, 1 + 2, not the levels themselves.
  EXPECT_EQ(stack->getSize(), 3);
  // The kind comes from the code in the file, so a name without a suffix loads as well and is kept
  // whole.
  create(path("plain"), "#6 #1 #0");
  EXPECT_EQ(std::unique_ptr<Shape<int>>(Shape<int>::loadFile(path("plain")))->getName(), "plain");
}

TEST_F(ShapeFileText, LoadFileRefusesWhatItCannotBuild) {
  const char* where = "Shape<T>* Shape<T>::loadFile(const string&)";
  struct Case {
    const char* text;
    const char* what;
  };
  // The first number must follow a # and be readable. A readable code outside the known range,
  // such as 9 or -1, gets a different message.
  const Case cases[] = {{"", "Invalid shape description format"},
                        {"   \n\n", "Invalid shape description format"},
                        {"6\n# 2\n", "Invalid shape description format"},
                        {"% 6\n", "Invalid shape description format"},
                        {"# six\n", "Invalid shape description format"},
                        {"# 9\n", "Unknown shape type"},
                        {"# -1\n", "Unknown shape type"}};
  for (const Case& c : cases) {
    create(path("file"), c.text);
    // The delete frees the shape should loadFile return one where an exception is expected.
    expectFileError<FileFormatError>([&] { delete Shape<float>::loadFile(path("file")); }, c.what,
                                     where, path("file"));
  }
  // The type code is valid, so the failure arises later, in the stack's own reader, and its
  // signature is reported. Three plane vertices need six numbers and only two are given.
  create(path("short.vs"), "# 7\n# 2\n# 1\n# 3\n1 2\n");
  expectFileError<FileFormatError>([&] { delete Shape<float>::loadFile(path("short.vs")); },
                                   "Missing or invalid vertex coordinate in shape file",
                                   "int VertexStack<T>::read(istream&)", path("short.vs"));
  expectFileError<FileReadError>([&] { delete Shape<float>::loadFile(path("absent")); },
                                 "Cannot open file for reading", where, path("absent"));
  // The constructor opens the file through load, so the same failure is reported from there and
  // not from loadFile.
  expectFileError<FileReadError>([&] { Vertices<float> set(path("absent")); },
                                 "Cannot open file for reading", "Shape<T>::load(const string&)",
                                 path("absent"));
}

}  // namespace
