/*
 * Checks the text format and the ASCII STL export of triangular meshes, mostly by comparing whole
 * strings. Meshes are written to string streams, read back and written again, so one side of the
 * format tests the other. Malformed bodies must raise an error with a given message and method
 * signature while the target mesh stays as it was. FullBuffer makes output fail after a chosen
 * number of characters, and the TemporaryFolder fixture supplies paths for the tests that go
 * through real files. The last test hands exported STL to external programs and is skipped where
 * they are not installed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <streambuf>

#include "core/fileformaterror.h"
#include "core/filewriteerror.h"
#include "core/sizeerror.h"
#include "core/typeerror.h"
#include "geometry/trimesh.h"
#include "tests/common/testing.h"
#include "tests/geometry/shapefile_testing.h"
#include "tests/geometry/trimesh_testing.h"

namespace {

// The stream is new each time, so its default format applies and two texts can be compared
// whatever was written before.
template <class T>
std::string textOf(const TriMesh<T>& mesh) {
  std::ostringstream out;
  mesh.write(out);
  return out.str();
}

template <class T>
std::string stlOf(const TriMesh<T>& mesh) {
  std::ostringstream out;
  mesh.export2AsciiSTL(out);
  return out.str();
}

// read() returns the type code, the same 8 that the first line of the text carries. The check does
// not stop the test, so a wrong code is reported and the mesh is still returned. An error thrown
// by read() passes through to the caller.
template <class T>
TriMesh<T> readText(const std::string& text) {
  std::istringstream in(text);
  TriMesh<T> mesh;
  EXPECT_EQ(mesh.read(in), 8);
  return mesh;
}

// A stream buffer that takes `room` characters and then refuses every further one.
class FullBuffer : public std::streambuf {
 public:
  // The room counts down over the buffer's whole life, so a test that needs a second failing
  // stream makes a second buffer.
  explicit FullBuffer(std::streamsize room) : room(room) {}

 protected:
  // No put area is ever set, so a character written singly arrives here. Returning eof makes the
  // stream on top set its badbit, which is how the writers get to see the failure.
  int_type overflow(int_type c) override {
    if (room == 0 || traits_type::eq_int_type(c, traits_type::eof())) return traits_type::eof();
    --room;
    return c;
  }
  // Takes what still fits and reports a short count, which the stream also turns into badbit. With
  // room 10 and 15 characters offered it returns 10 and leaves room 0. The characters are counted
  // and dropped, since the tests look only at the error.
  std::streamsize xsputn(const char*, std::streamsize n) override {
    const std::streamsize taken = std::min(n, room);
    room -= taken;
    return taken;
  }

 private:
  std::streamsize room;
};

// Three vertices, one triangle, three normals: the body that the malformed cases change.
const std::string header = "# 8\n# 3\n# 3\n0 0 0\n1 0 0\n0 1 0\n";
// Ends just before the normals flag, so each test appends the flag and the normals it needs. It is
// built from header, which has to stay defined above it.
const std::string oneTriangle = header + "# 1\n0 1 2\n";

using TriMeshFile = TemporaryFolder;

// Each corner normal of the cube has components of size 1/sqrt(3), printed with six digits as
// 0.57735. The second half repeats the comparison for double under a decimal comma locale: the
// same text is expected, so the numbers must keep their points.
TEST(TriMeshFileText, TheUnitCubeIsWrittenLineByLine) {
  const std::string expected =
      "# 8\n# 3\n# 8\n"
      "0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 0 1\n1 0 1\n1 1 1\n0 1 1\n"
      "# 12\n"
      "0 3 1\n1 3 2\n4 5 7\n5 6 7\n0 5 4\n0 1 5\n1 6 5\n1 2 6\n2 7 6\n2 3 7\n3 4 7\n3 0 4\n"
      "# 1\n"
      "-0.57735 -0.57735 -0.57735\n0.57735 -0.57735 -0.57735\n0.57735 0.57735 -0.57735\n"
      "-0.57735 0.57735 -0.57735\n-0.57735 -0.57735 0.57735\n0.57735 -0.57735 0.57735\n"
      "0.57735 0.57735 0.57735\n-0.57735 0.57735 0.57735\n";
  EXPECT_EQ(textOf(quietCube<float>()), expected);
  const GlobalDecimalComma comma;
  std::ostringstream imbued;
  // A default std::locale is a copy of the global one, so this line has to come after the locale
  // guard above.
  imbued.imbue(std::locale());
  quietCube<double>().write(imbued);
  EXPECT_EQ(imbued.str(), expected);
}

// Two subdivisions give 20 x 16 = 320 triangles. Removing one empties its slot but leaves the slot
// counted, so the mesh still reports 320 while the text, and the mesh read from it, hold 319.
TEST(TriMeshFileText, WrittenReadAndRewrittenByteForByte) {
  TriMesh<double> sphere = icosphere<double>(2, 1.5, {1, 2, 3});
  sphere.computeNormals();
  sphere.removeTriangle(17);
  const std::string text = textOf(sphere);
  const TriMesh<double> read = readText<double>(text);
  EXPECT_EQ(read.getNumTriangles(), sphere.getNumTriangles() - 1);
  EXPECT_EQ(textOf(read), text);
  // The float mesh is compared with its own rewritten text, not with the text of the double mesh:
  // its first output is the reference for the second pass.
  const std::string floats = textOf(readText<float>(text));
  EXPECT_EQ(textOf(readText<float>(floats)), floats);
  // The two triangles name the same vertices in opposite order and both must survive, in the order
  // in which they were added.
  TriMesh<int> integers = meshOf<int>({{0, 0, 0}, {7, 0, -3}, {0, 12, 0}}, {{0, 1, 2}, {2, 1, 0}});
  EXPECT_EQ(textOf(integers), "# 8\n# 3\n# 3\n0 0 0\n7 0 -3\n0 12 0\n# 2\n0 1 2\n2 1 0\n# 0\n");
  EXPECT_EQ(textOf(readText<int>(textOf(integers))), textOf(integers));
}

// The flag is 1 only while the normals match the vertices in number. Three normals are computed
// for three vertices, then a fourth vertex is appended, and the flag falls back to 0.
TEST(TriMeshFileText, NormalsAreWrittenOnlyWhenThereIsOneForEachVertex) {
  TriMesh<double> mesh = meshOf<double>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  EXPECT_EQ(textOf(mesh), oneTriangle + "# 0\n");
  mesh.computeNormals();
  EXPECT_EQ(textOf(mesh), oneTriangle + "# 1\n0 0 1\n0 0 1\n0 0 1\n");
  mesh.append(vertexSet<double>({{5, 5, 5}}, 3));
  const std::string text = textOf(mesh);
  // The flag line "# 0" with its newline is four characters long. With normals written, the text
  // would end in coordinates instead.
  EXPECT_EQ(text.substr(text.size() - 4), "# 0\n");
  // Read without normals, the mesh computes them.
  TriMesh<double> read = readText<double>(oneTriangle + "# 0\n");
  EXPECT_EQ(read.getNormal(2), point<double>({0, 0, 1}));
}

// Slots 0 and 2 survive the removal of slot 1. Written one after the other, they become triangles
// 0 and 1 on reading, so the star of vertex 0 is {0, 1} and no longer {0, 2}.
TEST(TriMeshFileText, RemovedTrianglesAreLeftOutAndTheRestRenumbered) {
  TriMesh<float> mesh = meshOf<float>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},
                                      {{0, 1, 2}, {1, 3, 2}, {2, 3, 0}});
  mesh.removeTriangle(1);
  const std::string text = textOf(mesh);
  EXPECT_NE(text.find("# 2\n0 1 2\n2 3 0\n# 0\n"), std::string::npos) << text;
  const TriMesh<float> read = readText<float>(text);
  EXPECT_EQ(trianglesOf(read), (std::vector<std::array<int, 3>>{{0, 1, 2}, {2, 3, 0}}));
  EXPECT_EQ(read.star(0), (std::vector<int>{0, 1}));
}

// (0, 0, 3) becomes (0, 0, 1), and (3, 0, 4), of length 5, becomes (0.6, 0, 0.8). The zero vector
// has no direction and must come back as zeros, not as the result of dividing by its length.
TEST(TriMeshFileText, NormalsReadAreScaledToUnitLength) {
  const TriMesh<double> read = readText<double>(oneTriangle + "# 1\n0 0 3\n0 0 0\n3 0 4\n");
  EXPECT_EQ(read.getNormal(0), point<double>({0, 0, 1}));
  EXPECT_EQ(read.getNormal(1), point<double>({0, 0, 0}));
  EXPECT_EQ(read.getNormal(2), point<double>({0.6, 0, 0.8}));
}

// The target starts with more vertices and triangles than the text holds, and with colors, so
// anything left over from the cube would show. The name is not part of the text and is the one
// thing expected to stay.
TEST(TriMeshFileText, ReadingReplacesTheWholeMesh) {
  TriMesh<double> mesh = quietCube<double>();
  mesh.setVertexColors(new TriMesh<int>(3, 8, 0, 0));
  mesh.setName("kept");
  std::istringstream in(oneTriangle + "# 0\n");
  mesh.read(in);
  EXPECT_EQ(mesh.getNumVertices(), 3);
  EXPECT_EQ(trianglesOf(mesh), (std::vector<std::array<int, 3>>{{0, 1, 2}}));
  EXPECT_EQ(mesh.star(1), std::vector<int>{0});
  EXPECT_FALSE(mesh.hasVertexColors());
  EXPECT_EQ(mesh.getName(), "kept");
  // A triangle handed out after reading must refer to the pool that the mesh holds now, not to the
  // one it held as a cube.
  EXPECT_EQ(mesh.triangle(0)->getServer(), mesh.getServer());
}

// The bodies break off or go wrong at successive stages: triangle count, triangles, normals flag,
// normals. Even a failure in the last normal must leave the old mesh in place, so nothing may be
// replaced before the whole body has been read.
TEST(TriMeshFileText, MalformedBodiesAreRefusedAndLeaveTheMeshAlone) {
  const char* where = "int TriMesh<T>::read(istream&)";
  struct Case {
    std::string text;
    const char* what;
  };
  const char* marker = "Invalid shape file header";
  // Covers missing numbers as well as ones that do not parse as int: 1.5 stops at its point, and
  // 99999999999 does not fit a 32-bit int, so it is reported here and not as out of range.
  const char* triangle = "Missing or invalid triangle in shape file";
  // With three vertices the valid positions are 0 to 2, so both 3 and -1 are refused.
  const char* outside = "Triangle vertex position out of range in shape file";
  const char* normal = "Missing or invalid normal coordinate in shape file";
  const Case cases[] = {
      {header, marker},
      {header + "% 1\n0 1 2\n# 0\n", marker},
      {header + "#\n", marker},
      {header + "# -1\n", "Negative number in shape file header"},
      {header + "# 2\n0 1 2\n# 0\n", triangle},
      {header + "# 1\n0 1\n", triangle},
      {header + "# 1\n0 1.5 2\n# 0\n", triangle},
      {header + "# 1\n0 1 99999999999\n# 0\n", triangle},
      {header + "# 1\n0 1 3\n# 0\n", outside},
      {header + "# 1\n0 -1 2\n# 0\n", outside},
      {oneTriangle, marker},
      {oneTriangle + "0\n", marker},
      {oneTriangle + "# 2\n", "Invalid normals flag in shape file"},
      {oneTriangle + "# -1\n", "Invalid normals flag in shape file"},
      {oneTriangle + "# one\n", marker},
      {oneTriangle + "# 1\n0 0 1\n0 0 1\n", normal},
      {oneTriangle + "# 1\n0 0 1\n0 0 x\n0 0 1\n", normal},
  };
  // Each case starts from a new cube, so damage done by one body cannot hide in the next.
  // Vertices, triangles and normals are checked separately because they could be replaced
  // separately.
  for (const Case& c : cases) {
    TriMesh<double> mesh = quietCube<double>();
    std::istringstream in(c.text);
    expectError<FileFormatError>([&] { mesh.read(in); }, c.what, where);
    EXPECT_EQ(mesh.getNumVertices(), 8) << c.text;
    EXPECT_EQ(mesh.getNumTriangles(), 12);
    EXPECT_EQ(mesh.getNormal(7), quietCube<double>().getNormal(7));
  }
  // The text promises two vertices and gives one. This part is read by the Vertices code, so the
  // error names that class's method and not the mesh's.
  std::istringstream shortVertices("# 8\n# 3\n# 2\n0 0 0\n");
  TriMesh<double> mesh;
  expectError<FileFormatError>([&] { mesh.read(shortVertices); },
                               "Missing or invalid vertex coordinate in shape file",
                               "int Vertices<T>::read(istream&)");
}

// Unit normals cannot be held in ints, so flag 1 fails in normalize() while flag 0 reads normally.
// The target has four vertices against three in the text, which makes a partial replacement
// visible in the count.
TEST(TriMeshFileText, IntMeshesReadNoNormals) {
  TriMesh<int> mesh = readText<int>(oneTriangle + "# 0\n");
  EXPECT_EQ(mesh.getNumTriangles(), 1);
  EXPECT_EQ(textOf(mesh), oneTriangle + "# 0\n");
  std::istringstream in(oneTriangle + "# 1\n0 0 1\n0 0 1\n0 0 1\n");
  TriMesh<int> other = meshOf<int>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}}, {{3, 2, 1}});
  expectError<TypeError>([&] { other.read(in); }, "Method not available for type 'int'",
                         "void Vector<int>::normalize()");
  EXPECT_EQ(other.getNumVertices(), 4);
}

TEST(TriMeshFileText, AFailingStreamIsAWriteError) {
  const TriMesh<double> cube = quietCube<double>();
  // The three sizes stop the output at its first character, inside the header, and further on. For
  // the cube's text, header, vertices, triangles and flag take 141 characters, so 200 runs out
  // among the normals.
  for (std::streamsize room : {0, 10, 200}) {
    FullBuffer full(room);
    std::ostream out(&full);
    expectError<FileWriteError>([&] { cube.write(out); }, "Undocumented file write error",
                                "void TriMesh<T>::write(ostream&) const");
    FullBuffer fullStl(room);
    std::ostream stl(&fullStl);
    expectError<FileWriteError>([&] { cube.export2AsciiSTL(stl); }, "Cannot write file",
                                "void TriMesh<T>::export2AsciiSTL(ostream&) const");
  }
  FullBuffer full(100);
  std::ostream throwing(&full);
  // With this mask the stream itself throws as soon as the buffer refuses a character. The caller
  // must still see the same FileWriteError as when the stream only sets its state.
  throwing.exceptions(std::ios_base::badbit);
  expectError<FileWriteError>([&] { cube.export2AsciiSTL(throwing); }, "Cannot write file",
                              "void TriMesh<T>::export2AsciiSTL(ostream&) const");
}

// save() adds the .tm ending to the path it is given, and the file holds exactly what write()
// prints. A mesh built from a path gets no name from it.
TEST_F(TriMeshFile, SavedMeshesLoadBackThroughTheirConstructor) {
  TriMesh<float> cube = quietCube<float>();
  cube.save(path("cube"), false);
  ASSERT_TRUE(exists(path("cube.tm")));
  EXPECT_EQ(contents(path("cube.tm")), textOf(cube));
  const TriMesh<float> loaded(path("cube.tm"));
  EXPECT_EQ(loaded.getName(), "");
  EXPECT_EQ(textOf(loaded), textOf(cube));
  create(path("bad.tm"), oneTriangle + "# 7\n");
  // The exception is caught by hand because the test also looks at the file name it carries,
  // besides the message.
  try {
    TriMesh<double> bad(path("bad.tm"));
    ADD_FAILURE() << "read a flag of 7";
  } catch (const FileFormatError& error) {
    EXPECT_EQ(error.getWhat(), "Invalid normals flag in shape file");
    EXPECT_EQ(error.getFilename(), path("bad.tm"));
  }
}

// Saving through the base class reference and loading through the base class must still end in a
// TriMesh. The caller owns the loaded shape. Unlike the constructor that takes a path, the loader
// names the mesh after the file, without its ending.
TEST_F(TriMeshFile, TheShapeFileLoaderBuildsAMeshFromTypeCodeEight) {
  TriMesh<double> sphere = icosphere<double>(1);
  sphere.computeNormals();
  const Shape<double>& shape = sphere;
  shape.save(path("sphere"), false);
  std::unique_ptr<Shape<double>> loaded(Shape<double>::loadFile(path("sphere.tm")));
  const auto* mesh = dynamic_cast<const TriMesh<double>*>(loaded.get());
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->getName(), "sphere");
  EXPECT_EQ(textOf(*mesh), textOf(sphere));
}

// The second triangle has its corners on one line, so its normal has no direction and is written
// as zeros. The removed third triangle leaves an empty slot that must produce no facet.
TEST(TriMeshStl, FacetsCarryUnitNormalsAndTheVerticesInTheirOrder) {
  TriMesh<double> mesh = meshOf<double>({{0, 0, 0}, {2, 0, 0}, {0, 0.5, 0}, {4, 0, 0}},
                                        {{0, 1, 2}, {0, 1, 3}, {2, 1, 0}});
  mesh.removeTriangle(2);
  mesh.setName("two");
  // Zeros keep their sign as the C library writes them: 0 x (-2) is -0.
  EXPECT_EQ(stlOf(mesh),
            "solid two\n"
            "  facet normal 0 -0 1\n    outer loop\n      vertex 0 0 0\n      vertex 2 0 0\n"
            "      vertex 0 0.5 0\n    endloop\n  endfacet\n"
            "  facet normal 0 0 0\n    outer loop\n      vertex 0 0 0\n      vertex 2 0 0\n"
            "      vertex 4 0 0\n    endloop\n  endfacet\n"
            "endsolid two\n");
  // Vertices without triangles give just the two outer lines, and the blank after "solid" stays
  // even when the name is empty.
  EXPECT_EQ(stlOf(TriMesh<double>(3, 2, 0, 0)), "solid \nendsolid \n");
  // The stream's precision and notation, in the C format whatever the locale.
  const GlobalDecimalComma comma;
  TriMesh<double> third = meshOf<double>({{0, 0, 0}, {1.0 / 3, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  std::ostringstream out;
  out.imbue(std::locale());
  out.precision(10);
  third.export2AsciiSTL(out);
  EXPECT_NE(out.str().find("      vertex 0.3333333333 0 0\n"), std::string::npos) << out.str();
  // Emptying the text keeps the stream's locale and format flags, so the second export still runs
  // under the decimal comma.
  out.str("");
  out << std::scientific;
  out.precision(2);
  third.export2AsciiSTL(out);
  EXPECT_NE(out.str().find("      vertex 3.33e-01 0.00e+00 0.00e+00\n"), std::string::npos);
}

// For int the failure comes with the first facet's normal, after the opening line has gone out, so
// that line stays in the output. Without triangles no normal is needed and the export succeeds. A
// flat mesh is refused before anything is written.
TEST(TriMeshStl, IntAndOtherDimensionsAreRefused) {
  TriMesh<int> mesh = meshOf<int>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  mesh.setName("tri");
  std::ostringstream out;
  expectError<TypeError>([&] { mesh.export2AsciiSTL(out); }, "Method not available for type 'int'",
                         "void Vector<int>::normalize()");
  EXPECT_EQ(out.str(), "solid tri\n");
  EXPECT_EQ(stlOf(TriMesh<int>(3, 3, 0, 0)), "solid \nendsolid \n");
  const TriMesh<float> flat = meshOf<float>({{0, 0}, {1, 0}, {0, 1}}, {{0, 1, 2}});
  std::ostringstream nothing;
  expectError<SizeError>([&] { flat.export2AsciiSTL(nothing); },
                         "The mesh is not three-dimensional",
                         "void TriMesh<T>::export2AsciiSTL(ostream&) const");
  EXPECT_EQ(nothing.str(), "");
}

// The number after the label's colon in an admesh report.
double reported(const std::string& report, const std::string& label) {
  // A missing label gives -1, which equals neither the zeros nor the facet counts expected below,
  // so a changed report fails the test.
  const std::size_t at = report.find(label);
  if (at == std::string::npos) return -1;
  // The search for the colon starts at the label, so colons in earlier lines do not matter. stod
  // skips the blanks before the number and ignores what follows it.
  return std::stod(report.substr(report.find(':', at) + 1));
}

// The STL read by numpy-stl (stl_oracle.py) and by admesh: facet count, volume, area and unit
// facet normals agree with the mesh; admesh finds it closed and consistently oriented.
TEST_F(TriMeshFile, StlAsOtherMeshToolsReadIt) {
  if (!exists("/usr/bin/python3") || !exists("/usr/bin/admesh")) GTEST_SKIP() << "no oracle tools";
  TriMesh<double> sphere = icosphere<double>(2, 1.5, {1, 2, 3});
  sphere.setName("sphere");
  TriMesh<double> cube = quietCube<double>();
  // Both meshes go through the same file name, and opening the stream truncates what the previous
  // round left.
  for (const TriMesh<double>* mesh : {&sphere, &cube}) {
    const std::string file = path("mesh.stl");
    std::ofstream out(file);
    mesh->export2AsciiSTL(out);
    // The file must be closed before the programs start, or they could read it without the last
    // buffered lines.
    out.close();
    std::istringstream oracle(
        commandOutput("/usr/bin/python3 " VELLORA_TEST_DATA "/trimesh/stl_oracle.py " + file));
    int facets = 0;
    // The deviation starts at 1 so that missing output from the script fails the check below.
    // Starting at 0 would let it pass unnoticed.
    double volume = 0, area = 0, deviation = 1;
    oracle >> facets >> volume >> area >> deviation;
    EXPECT_EQ(facets, mesh->getNumTriangles());
    // The tolerance is relative, since the file holds rounded decimal coordinates.
    EXPECT_NEAR(volume, mesh->volume(), 1e-4 * mesh->volume());
    EXPECT_NEAR(area, mesh->area(), 1e-4 * mesh->area());
    EXPECT_LT(deviation, 1e-4);
    const std::string report = commandOutput("/usr/bin/admesh " + file + " 2>&1");
    EXPECT_NE(report.find("Header             : solid " + mesh->getName() + "\n"),
              std::string::npos)
        << report;
    EXPECT_EQ(reported(report, "Number of facets"), mesh->getNumTriangles());
    for (const char* label : {"Total disconnected facets", "Backwards edges", "Normals fixed",
                              "Facets reversed", "Degenerate facets"})
      EXPECT_EQ(reported(report, label), 0) << label;
    EXPECT_NEAR(reported(report, "Volume"), mesh->volume(), 1e-4 * mesh->volume());
  }
}

}  // namespace
