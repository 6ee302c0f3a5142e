/*
 * Saves curves, stacks and meshes to a temporary folder, reads them back, and checks that
 * coordinates, level structure and closure survive. Closure is carried by the code in the first
 * header line, and each kind reacts to its own code only. Reading can go through the static
 * loader, a file constructor or load on an existing shape. The failure tests check that a refused
 * read leaves the target shape as it was, and a failed save the old file.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "core/fileformaterror.h"
#include "core/filereaderror.h"
#include "core/filewriteerror.h"
#include "geometry/curvestack.h"
#include "geometry/edge.h"
#include "geometry/quadmesh.h"
#include "geometry/trimesh.h"
#include "tests/common/filesizelimit.h"
#include "tests/common/testing.h"
#include "tests/geometry/curves_testing.h"
#include "tests/geometry/shapefile_testing.h"

namespace {

using CurveFiles = TemporaryFolder;

// The static loader returns an owned base pointer, and the file decides which class is behind it.
// The cast checks that class, and ownership then passes to the caller under the expected type.
template <class Kind, class T>
std::unique_ptr<Kind> loaded(const std::string& file) {
  std::unique_ptr<Shape<T>> shape(Shape<T>::loadFile(file));
  EXPECT_NE(dynamic_cast<Kind*>(shape.get()), nullptr) << file;
  return std::unique_ptr<Kind>(dynamic_cast<Kind*>(shape.release()));
}

template <class T>
std::vector<Rows<T>> levelsOf(const CurveStack<T>& stack) {
  std::vector<Rows<T>> levels;
  for (int k = 0; k < stack.getHeight(); ++k) levels.push_back(verticesOf(stack[k]));
  return levels;
}

TEST_F(CurveFiles, CurvesReadBackWithTheirClosure) {
  for (bool open : {false, true}) {
    const Curve<double> curve = curveOf<double>({{0, 0, 1}, {1.5, 0, 2}, {1, 2.25, 3}}, open, 3);
    curve.save(path("leaf"), true);
    const auto back = loaded<Curve<double>, double>(path("leaf.cv"));
    EXPECT_EQ(back->isOpen(), open);
    // The static loader names the shape after the file without its extension, while the file
    // constructor below leaves the name empty.
    EXPECT_EQ(back->getName(), "leaf");
    EXPECT_EQ(verticesOf(*back), verticesOf(curve));
    const Curve<double> constructed(path("leaf.cv"));
    EXPECT_EQ(constructed.isOpen(), open);
    EXPECT_EQ(constructed.getName(), "");
    EXPECT_EQ(verticesOf(constructed), verticesOf(curve));
  }
  Edge<int> edge(2);
  edge[1][0] = 7;
  edge.save(path("edge"), false);
  const auto segment = loaded<Curve<int>, int>(path("edge.cv"));
  EXPECT_TRUE(segment->isOpen());
  EXPECT_EQ(verticesOf(*segment), (Rows<int>{{0, 0}, {7, 0}}));
}

TEST_F(CurveFiles, CurveStacksAndMeshesReadBackLevelByLevel) {
  for (bool open : {false, true}) {
    CurveStack<float> stack(2, 0, 0, 0, 0, open);
    // The two levels have 2 and 1 vertices: a plain stack may be uneven, which a mesh file may
    // not.
    stack.append(curveOf<float>({{1, 2}, {3, 4}}, open));
    stack.append(curveOf<float>({{5, 6}}, open));
    stack.save(path("sections"), true);
    const auto back = loaded<CurveStack<float>, float>(path("sections.cs"));
    EXPECT_EQ(back->isOpen(), open);
    EXPECT_EQ(back->level(1).isOpen(), open);
    EXPECT_EQ(levelsOf(*back), levelsOf(stack));
    // Levels read from one file share a single pool.
    EXPECT_EQ(back->level(0).getServer(), back->level(1).getServer());
    EXPECT_EQ(levelsOf(CurveStack<float>(path("sections.cs"))), levelsOf(stack));

    const QuadMesh<int> mesh = meshOf<int>({{{1, 2}, {3, 4}}, {{5, 6}, {7, 8}}}, open);
    mesh.save(path("tube"), true);
    const auto tube = loaded<QuadMesh<int>, int>(path("tube.qm"));
    EXPECT_EQ(tube->getShapeType(), mesh.getShapeType());
    EXPECT_EQ(tube->getWidth(), 2);
    EXPECT_EQ(levelsOf(*tube), levelsOf(mesh));
    EXPECT_EQ(QuadMesh<int>(path("tube.qm")).isOpen(), open);
  }
}

TEST(CurveFileCodes, EachKindTakesItsClosureFromItsOwnCodes) {
  struct Case {
    int code;
    bool curve, stack, mesh;
  };
  // Only code 1 opens a curve, 3 a stack and 5 a mesh. With any other code here the shape is
  // closed, even if that code means open for another kind, and read still returns the code
  // unchanged.
  for (const Case& c : {Case{0, false, false, false}, Case{1, true, false, false},
                        Case{2, false, false, false}, Case{3, false, true, false},
                        Case{4, false, false, false}, Case{5, false, false, true},
                        Case{6, false, false, false}}) {
    const std::string header = "# " + std::to_string(c.code) + "\n# 2\n# 1\n";
    std::istringstream vertices(header + "1 2\n");
    Curve<float> curve;
    EXPECT_EQ(curve.read(vertices), c.code);
    EXPECT_EQ(curve.isOpen(), c.curve) << c.code;
    for (bool mesh : {false, true}) {
      std::istringstream levels(header + "\n\n# 1\n1 2\n");
      // Reading through the base pointer checks that the mesh applies its own code rather than the
      // stack's.
      std::unique_ptr<CurveStack<float>> stack(mesh ? new QuadMesh<float>()
                                                    : new CurveStack<float>());
      EXPECT_EQ(stack->read(levels), c.code);
      EXPECT_EQ(stack->isOpen(), mesh ? c.mesh : c.stack) << c.code;
      EXPECT_EQ(stack->level(0).isOpen(), stack->isOpen());
    }
  }
}

TEST_F(CurveFiles, MalformedFilesChangeNothing) {
  const char* coordinate = "Missing or invalid vertex coordinate in shape file";
  // The header announces 3 vertices but only 2 follow. Its code 1 would also open the curve, so
  // the closed square below shows that neither closure nor vertices are taken over before the
  // whole file is read.
  create(path("short.cv"), "# 1\n# 2\n# 3\n1 2\n3 4\n");
  Curve<float> curve = unitSquare<float>();
  expectError<FileFormatError>([&] { curve.load(path("short.cv")); }, coordinate,
                               "int Vertices<T>::read(istream&)");
  EXPECT_TRUE(curve.isClosed());
  EXPECT_EQ(verticesOf(curve), verticesOf(unitSquare<float>()));
  // The first level is valid and the second has a negative count, so the fault appears only after
  // part of the file has been read.
  create(path("short.qm"), "# 5\n# 2\n# 2\n\n\n# 1\n1 2\n\n\n# -1\n");
  QuadMesh<double> mesh(2, 1, 3, 0, 0, false);
  mesh.setVertexColors(new QuadMesh<int>(3, 1, 3, 0, 0, false));
  expectError<FileFormatError>([&] { mesh.load(path("short.qm")); },
                               "Negative number in shape file header",
                               "int VertexStack<T>::read(istream&)");
  EXPECT_FALSE(mesh.isOpen());
  EXPECT_EQ(mesh.getWidth(), 3);
  // Levels of different widths once read past the mesh's buffers in toTriMesh.
  for (const char* uneven : {"# 4\n# 3\n# 2\n# 3\n0 0 0\n1 0 0\n2 0 0\n# 1\n0 1 0\n",
                             "# 4\n# 3\n# 3\n# 4\n0 0 0\n1 0 0\n2 0 0\n3 0 0\n# 0\n# 0\n"}) {
    create(path("uneven.qm"), uneven);
    expectFileError<FileFormatError>([&] { mesh.load(path("uneven.qm")); },
                                     "Levels of different widths in quadrilateral mesh file",
                                     "int VertexStack<T>::read(istream&)", path("uneven.qm"));
    EXPECT_EQ(mesh.getHeight(), 1);
    EXPECT_EQ(mesh.getWidth(), 3);
  }
  create(path("even.qm"), "# 4\n# 3\n# 2\n# 2\n0 0 0\n1 0 0\n# 2\n0 1 0\n1 1 0\n");
  mesh.load(path("even.qm"));
  EXPECT_EQ(mesh.getHeight(), 2);
  // Two closed levels of width 2 form one band of 2 quadrilaterals, the second wrapping around to
  // the first column, and each gives 2 triangles: 2 * 2 = 4.
  EXPECT_EQ(mesh.toTriMesh(false).getNumTriangles(), 4);
  create(path("open.qm"), "# 5\n# 2\n# 1\n\n\n# 2\n1 2\n3 4\n");
  mesh.load(path("open.qm"));
  EXPECT_TRUE(mesh.isOpen());
  EXPECT_EQ(mesh.getWidth(), 2);
  EXPECT_TRUE(mesh.hasVertexColors());
  expectError<FileReadError>([&] { CurveStack<int> stack(path("absent.cs")); },
                             "Cannot open file for reading", "Shape<T>::load(const string&)");
}

}  // namespace

TEST_F(CurveFiles, ACurveThatCannotBeWrittenWholeLeavesTheOldFileAndSaysWhy) {
  const char* where = "void Shape::save(const string&,const bool) const";
  create(path("mean.cv"), "# 1\n# 2\n# 1\n0 0\n");
  const Curve<double> curve = ellipse<double>(1000, 300.125, 100.375);
  {
    // The limit must apply to the failing save only, hence the inner block: the later save writes
    // more than 8192 bytes and has to succeed.
    const FileSizeLimit full(8192);
    expectFileError<FileWriteError>([&] { curve.save(path("mean"), true); },
                                    "Cannot write file: File too large", where, path("mean.cv"));
  }
  EXPECT_EQ(contents(path("mean.cv")), "# 1\n# 2\n# 1\n0 0\n");
  // One directory entry means that just the old file is left, so the failed save has removed
  // whatever it wrote on the side.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory),
                          std::filesystem::directory_iterator()),
            1)
      << "no temporary left";
  curve.save(path("mean"), true);
  EXPECT_GT(contents(path("mean.cv")).size(), 8192u);
  const auto back = loaded<Curve<double>, double>(path("mean.cv"));
  EXPECT_EQ(back->getNumVertices(), 1000);
}
