// Reopening stack description files: a stack with every statement the writer writes, read
// back and written again byte for byte; the refusals, each naming its line and statement; and
// the stand-in host opening a description, in process and through the real program.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/fileformaterror.h"
#include "core/filereaderror.h"
#include "core/usageerror.h"
#include "host/host.h"
#include "host/hostwindow.h"
#include "host/stackdescriptionreader.h"
#include "imaging/imagereader.h"
#include "imaging/imagesourcefile.h"
#include "imaging/imagesourcefilemosaic.h"
#include "imaging/imagesourcetiffstackplane.h"
#include "imaging/imagesourcevoxelmatrixfileplane.h"
#include "imaging/imagesourcevoxelmatrixplane.h"
#include "imaging/imagewriter.h"
#include "stack/framework/zrnstack.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/pose.h"
#include "stack/stack.h"
#include "stack/stackslice.h"
#include "stack/stackwriter.h"
#include "tests/common/programrun.h"
#include "tests/common/qttesting.h"
#include "tests/common/temporaryfolder.h"
#include "tests/common/testing.h"
#include "tests/host/host_testing.h"

namespace {

// Compared with the place that the reader's errors carry, so it has to match the signature of
// read() character for character; a change of its parameters has to be made here too.
const char* const readWhere = "void StackDescriptionReader::read(const std::string&, Stack&)";

// Binary mode keeps the bytes as they stand on disk. A file that cannot be opened gives an empty
// string and no error, so two absent files would compare equal; the tests check that a write or a
// run succeeded before they compare contents.
std::string bytesOf(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Replaces what the file held before. Binary mode lets the "\r" and "\n" of a faulty description
// reach the reader as given, and the temporary stream closes at the end of the statement, so the
// text is complete on disk when the caller goes on to read it.
void writeText(const std::string& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// An 8-bit grey picture whose pixel (x, y) is 7 x + 3 y + seed, written as TIFF.
std::string greyTiff(const std::string& file, int width, int height, int seed = 0) {
  Image image(width, height, 8);
  // The seed shifts the grey values: a1.tif and a2.tif are both 8 x 6 but start at 0 and 2, so
  // samePicture() can tell a slice that came back with the other's file. The cast wraps sums above
  // 255; the largest value of these two is 7 * 7 + 3 * 5 + 2 = 66.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.getPixels()[y][x] = (unsigned char)(7 * x + 3 * y + seed);
  ImageWriter().write(image, file, true);
  return file;
}

// The slice takes the stack's default calibration as it is at this moment, so that default has to
// be set before the first slice is appended. The returned pointer is the slice now in the stack,
// and callers go on changing it.
StackSlice* appendSlice(Stack& stack, const std::string& name, const ImageSource& source) {
  auto* slice = new StackSlice;
  slice->setName(name);
  slice->setStack(&stack);
  slice->setPixelCalibration(stack.getDefaultPixelCalibration());
  slice->setImageSource(source);
  stack.addSlice(slice);
  return slice;
}

// The source is a local that ends with this call, so the slice must not depend on its lifetime.
StackSlice* appendFileSlice(Stack& stack, const std::string& name, const std::string& file) {
  ImageSourceFile source;
  source.setFilename(file);
  return appendSlice(stack, name, source);
}

// Only the geometry is set; other properties stay as a new Model has them until the caller changes
// them through the returned pointer.
Model* appendModel(Stack& stack, const std::string& name, MPrimitive geometry) {
  auto* model = new Model;
  model->setName(name);
  model->getProperties().setGeometry(geometry);
  stack.addModel(model);
  return model;
}

// n vertices (3 k - 20, 100 - k^2 + seed).
ModelItem* appendItem(Model& model, StackSlice& slice, int n, int seed = 0) {
  // With seed 0, k = 0 gives (-20, 100) and k = 22 gives (46, -384). Such points lie outside the
  // pictures and have negative coordinates, and the reader has to take them: only the runs of
  // regions are held to the image. The item is attached last, once its model, slice and vertices
  // are set.
  auto* item = new ModelItem;
  item->setModel(&model);
  item->setSlice(&slice);
  Vertices<int> vertices(2, n, 0, 0);
  for (int k = 0; k < n; ++k) {
    vertices[k][0] = 3 * k - 20;
    vertices[k][1] = 100 - k * k + seed;
  }
  // With n = 0 the item gets no vertices at all, which serves for empty items and for region items
  // whose runs are set afterwards.
  if (n > 0) item->setVertices(vertices);
  item->attach();
  return item;
}

Vector<int> rgb(int r, int g, int b) { return Vector<int>(std::vector<int>{r, g, b}); }

// A stack with every statement of the writer: images in two subfolders and beside the
// description, a mosaic with an empty cell, a page of a TIFF stack, planes of a voxel matrix
// file and of a volume in memory; positions, calibrations, registrations and annotations;
// models of the four geometries and one that defines nothing, items with overrides, tags,
// several data lines or none, and poses.
class EveryFeature {
 public:
  // Builds the stack in a fixed order that the tests rely on: slices, models and poses are later
  // looked up by index, and the stack's defaults come before the slices that take them over.
  explicit EveryFeature(bool absolutePolicy) {
    // The names returned by subfolder() end in a separator, so a file name can be appended to them
    // directly.
    const std::string a = folder.subfolder("a"), b = folder.subfolder("b");
    stack.setName("oak leaves");
    // The semicolon, the line break and the quotes would each end or break a quoted text if
    // written raw; the reader refuses a bare ";" inside quotes. They have to come through reading
    // and writing for the bytes to agree.
    stack.setAnnotation("pressed; dry\n\"batch\" 3, __SC__ kept");
    // These are plain names, so they can be set before slices of those names exist.
    stack.setLastSegmentedSlice("b1");
    stack.setLastRegisteredSlice("a1");
    stack.setInvertedZAxis(true);
    stack.setAbsoluteImagesPathPolicy(absolutePolicy);
    // The real numbers used here, such as 0.75, 0.125, 1.5 and 33.25, are exact in binary, so
    // going through text and back cannot change them by rounding.
    stack.setDefaultSliceSpacing(0.75f);
    PixelCalibration calibration;
    calibration.setPixelWidth(0.125f);
    calibration.setAspectRatio(1.5f);
    calibration.compute();
    stack.setDefaultPixelCalibration(calibration);
    LengthUnit millimetre;
    millimetre.setScale(-3);
    stack.setLengthUnit(millimetre);

    // The order of appending gives the indices that the round-trip test uses: a1 0, b1 1, a2 2,
    // top 3, grid 4, page 5, plane 6, memory 7.
    StackSlice* a1 = appendFileSlice(stack, "a1", greyTiff(a + "a1.tif", 8, 6));
    StackSlice* b1 = appendFileSlice(stack, "b1", greyTiff(b + "b1.tif", 5, 4, 1));
    StackSlice* a2 = appendFileSlice(stack, "a2", greyTiff(a + "a2.tif", 8, 6, 2));
    StackSlice* top = appendFileSlice(stack, "top", greyTiff(folder.file("top.tif"), 3, 3));
    // Cells count from 0 here but from 1 in the file: cell (0, 0) is written as "IMAGE 1 1
    // t00.tif;". Cell (1, 1) is left without a file. The tiles agree in width down the first
    // column (6) and in height along the first row (4).
    ImageSourceFileMosaic mosaic(2, 2);
    mosaic.setFilename(0, 0, greyTiff(a + "t00.tif", 6, 4, 3));
    mosaic.setFilename(0, 1, greyTiff(a + "t01.tif", 5, 4, 4));
    mosaic.setFilename(1, 0, greyTiff(a + "t10.tif", 6, 3, 5));
    StackSlice* grid = appendSlice(stack, "grid", mosaic);
    // The planes hold different ranges, 0 to 11, 10 to 21 and 20 to 31, so a source that comes
    // back with the wrong plane shows another picture. The TIFF stack and the voxel matrix file
    // are both saved from this one volume.
    volume = VoxelMatrix<float>(4, 6, 3);
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 6; ++j) volume(i, j, k) = float(10 * k + 2 * i + j);
    volume.saveAsTiff(b + "pages.tif", false, true);
    volume.save(b + "vol.vm", true);
    ImageSourceTiffStackPlane page;
    page.setTiffStackFilename(b + "pages.tif");
    page.setPlane(2);
    StackSlice* paged = appendSlice(stack, "page", page);
    ImageSourceVoxelMatrixFilePlane plane;
    plane.setVoxelMatrixFilename(b + "vol.vm");
    plane.setPlane(1);
    StackSlice* planed = appendSlice(stack, "plane", plane);
    // The volume in memory has no file name of its own. With this path set, its slice is described
    // as "StackSlice "memory" "vol.vm" 0;", and since the same volume was saved there, reading
    // that file gives back the same picture.
    stack.setImagesPath(b + "vol.vm");
    ImageSourceVoxelMatrixPlane memory;
    memory.setVoxelMatrix(volume);
    memory.setPlane(0);
    StackSlice* inMemory = appendSlice(stack, "memory", memory);

    // The changes are spread so that each slice differs from the defaults in its own way: a1 has
    // an absolute position, a2 a relative one and its own calibration, b1 a full registration, and
    // grid a registration with a single component that is not zero.
    a1->setAbsolutePosition(-1.5f);
    b1->setRegistration(Registration(-7, 12, 33.25f));
    b1->setAnnotation("second;\nline");
    a2->setRelativePosition(2.5f);
    PixelCalibration own;
    own.setPixelWidth(0.5f);
    own.setAspectRatio(2);
    own.compute();
    a2->setPixelCalibration(own);
    grid->setRegistration(Registration(0, 5, 0));

    Model* contour = appendModel(stack, "Contour", PrimitivePolygon);
    contour->getProperties().setBeginCapFlag(true);
    contour->getItemProperties().setColor(rgb(0, 200, 17));
    // The item lengths used below, 23, 3, 7, 8, 0, 1 and 2 points, vary how the data lines fill
    // up, down to an item without any point.
    ModelItem* first = appendItem(*contour, *a1, 23);
    // These properties belong to the one item and differ from the model's item properties set
    // above: its colour is (1, 2, 3) while the model's stays (0, 200, 17). The file has to keep
    // the two levels apart.
    ModelItemProperties overrides;
    overrides.setColor(rgb(1, 2, 3));
    overrides.setPointSize(6.5f);
    overrides.setLineWidth(0.25f);
    overrides.setVertexSymbolFilling(false);
    overrides.setRenderingVisibility(false);
    overrides.setVertexSymbol(SymbolDiamond);
    first->setProperties(overrides);
    first->setTriangulationTag(BeginContourTag);
    appendItem(*contour, *b1, 3, 1)->setTriangulationTag(EndContourTag);
    Model* vein = appendModel(stack, "Vein", PrimitivePolyline);
    vein->getProperties().setRenderingMode(RenderingTriangularSurface);
    vein->getProperties().setSurfaceOpacity(0.5f);
    vein->getProperties().setVertexSmoothing(4);
    // A negative value has to keep its sign. The smoothing statements are among those that end at
    // the line end without ";", as the expected text "MeshNormalSmoothing -2\n" shows.
    vein->getProperties().setNormalSmoothing(-2);
    vein->getItemProperties().setVertexSymbol(SymbolTetrahedron);
    appendItem(*vein, *a2, 7);
    appendItem(*vein, *grid, 8, 2);
    Model* apex = appendModel(stack, "Apex", PrimitivePolypoint);
    // A flag set to false is written as "EndCap false;" and not left out, so false and unset are
    // different states.
    apex->getProperties().setEndCapFlag(false);
    apex->getProperties().setQuadMeshHeight(7);
    appendItem(*apex, *paged, 0);
    appendItem(*apex, *planed, 1);
    Model* blade = appendModel(stack, "Blade", PrimitiveRegion);
    blade->getItemProperties().setRenderingVisibility(false);
    ModelItem* region = appendItem(*blade, *a1, 0);
    // Four runs a row on the 8 x 6 picture, the last of each row at its right edge.
    RLEItemSet runs;
    // r / 4 picks the row, 1 to 5, and r % 4 the column, 0, 2, 4 or 6. The length is 1 + (r % 4) /
    // 3, that is 1, 1, 1 and then 2, so the last run covers columns 6 and 7. Rows and columns
    // ascend and a free column lies between neighbours, as the reader demands: it refuses runs
    // that touch or go back.
    for (int r = 0; r < 20; ++r) {
      RLEItem run;
      run.setOrigin(1 + r / 4, 2 * (r % 4));
      run.setLength(1 + r % 4 / 3);
      runs.add(run);
    }
    region->setRLEItemSet(runs);
    appendItem(*blade, *inMemory, 0);
    // Both property sets are replaced by freshly made ones, so this model states no geometry. Its
    // item of two points has to survive the round trip even so.
    auto* bare = new Model;
    bare->setName("Bare");
    bare->setProperties(ModelProperties());
    bare->setItemProperties(ModelItemProperties());
    stack.addModel(bare);
    appendItem(*bare, *top, 2);

    auto* front = new Pose;
    front->setName("front");
    front->setStack(&stack);
    front->setRotation(Vector<float>(std::vector<float>{12, -3, 0}));
    front->setXTranslation(4);
    front->setYTranslation(-5);
    front->setZoom(150);
    front->setAmbientLight(50);
    front->setDiffuseLight(60);
    front->setSpecularLight(7);
    front->attach();
    // A copy of a ready-made pose, so its name and its stack have to be set before it is attached.
    // It becomes pose 1, after "front".
    auto* side = new Pose(Pose::canonicalPose2());
    side->setName("side");
    side->setStack(&stack);
    side->attach();
  }

  // Members are destroyed in reverse order: the stack goes first, then the volume that its slice
  // "memory" shows, then the folder with the files that its sources name. Declaring the stack
  // earlier would turn this round.
  TemporaryFolder folder;
  VoxelMatrix<float> volume;
  Stack stack;
};

// Compares what the sources show, not their kinds or file names, which lets a volume in memory
// equal the file it was saved to. Size and depth are compared before the data, and && stops at the
// first difference, so std::equal does not run past the end of a smaller second picture.
bool samePicture(const ImageSource& a, const ImageSource& b) {
  Image first, second;
  ImageReader().read(first, a);
  ImageReader().read(second, b);
  return first.getWidth() == second.getWidth() && first.getHeight() == second.getHeight() &&
         first.getDepth() == second.getDepth() &&
         std::equal(first.getData(), first.getData() + first.dataLength(), second.getData());
}

// The real host on a folder or a description, headless, with the script given as text; its
// standard output and error in out.
ProgramRun runHost(const QString& input, const QString& script, const QString& scriptFile) {
  ensureApplication();
  { std::ofstream(scriptFile.toStdString()) << script.toStdString(); }
  // The script's stream has closed with its block, so the program finds the whole script. With the
  // channels merged, messages on standard error can be searched for in out as well.
  ProgramRun::Settings settings;
  settings.mergedChannels = true;
  const ProgramRun run = runProgram(VELLORA_HOST_PROGRAM,
                                    {input, "--script", scriptFile, "--timeout", "60"}, settings);
  // EXPECT and not ASSERT, because a GoogleTest ASSERT returns without a value and so cannot stand
  // in a function that returns one. Callers check the status themselves.
  EXPECT_TRUE(run.finished);
  return run;
}

// The header of a relative-policy description and one slice on a 4 x 3 picture "a.tif", one
// polyline model and one item of two points (lines 13 to 22).
std::string smallDescription() {
  // The refusal tests address these lines by their position, for example 5 for PIXWIDTH, 13 for
  // SLICE, 18 for PRIMITIVE and 22 for the points, so a line added or removed here shifts their
  // expectations. SliceSize1 counts the rows and SliceSize2 the columns of the 4 x 3 picture.
  return "FileFormatVersion 1.05;\n"
         "STACK \"s\";\n"
         "LengthUnitScale -6;\n"
         "PIXASPECT 1;\n"
         "PIXWIDTH 1;\n"
         "RELPOSITION 1;\n"
         "LASTSEGMENTEDSLICE \"\";\n"
         "LASTREGISTEREDSLICE \"\";\n"
         "Annotation \"\";\n"
         "AbsoluteImagesPathPolicy false;\n"
         "InvertZAxis false;\n"
         "\n"
         "SLICE \"a\" \"a.tif\";\n"
         "SliceSize1 3;\n"
         "SliceSize2 4;\n"
         "\n"
         "MODEL \"M\";\n"
         "PRIMITIVE Polyline;\n"
         "\n"
         "MODELITEM \"M\" \"a\";\n"
         "MODELITEMDATA\n"
         " 1,2 3,4;\n";
}

// The small description with line n (from 1) replaced; a text ending in "\n" is inserted
// before line n instead when insert is set.
std::string withLine(int n, const std::string& text, bool insert = false) {
  std::istringstream in(smallDescription());
  std::string result, line;
  for (int k = 1; std::getline(in, line); ++k) {
    if (k == n)
      result += text + (insert ? line + "\n" : "\n");
    else
      result += line + "\n";
  }
  return result;
}

// The small description with a region model whose item holds these runs (from line 22).
std::string region(const std::string& runs) {
  return withLine(22, runs).replace(smallDescription().find("PRIMITIVE Polyline;"), 19,
                                    "PRIMITIVE Region;");
}

}  // namespace

// Writes the stack, reads it into an empty one, writes that and compares the two files, once with
// relative and once with absolute image paths. What the bytes cannot show is then checked on the
// stack that was read.
TEST(StackDescriptionReader, ReadsEveryStatementOfTheWriterAndWritesTheSameBytes) {
  for (bool absolutePolicy : {false, true}) {
    EveryFeature original(absolutePolicy);
    const std::string first = original.folder.file("first.sdf");
    ASSERT_TRUE(StackWriter().write(original.stack, first));
    const std::string written = bytesOf(first);
    // Equal bytes alone would not show a statement missing from both files, so samples of the
    // rarer ones are looked for in the first file.
    for (const char* statement : {"SLICE \"grid\" 2 2;\nIMAGE 1 1 t00.tif;", "StackSlice \"page\"",
                                  "StackSlice \"memory\" \"vol.vm\" 0;", "TriangulationTag End;",
                                  "MeshNormalSmoothing -2\n", "BeginCap true;", "EndCap false;",
                                  "POSE \"side\";", "ROTATE 33.25;", "POSITION -1.5;"})
      EXPECT_NE(written.find(statement), std::string::npos) << statement;
    EXPECT_NE(written.find(absolutePolicy ? "ImagesPath \"" + original.folder.path() + "\";"
                                          : std::string("ImagesPath \"\";")),
              std::string::npos)
        << "the images beside the description";

    Stack back;
    StackDescriptionReader().read(first, back);
    // Written into the same folder as the first file, since names relative to the description
    // would otherwise come out different.
    const std::string second = original.folder.file("second.sdf");
    ASSERT_TRUE(StackWriter().write(back, second));
    EXPECT_EQ(bytesOf(second), written) << (absolutePolicy ? "absolute" : "relative");

    // What the bytes do not show: the kinds of the sources (the volume in memory comes back as
    // its file), their pictures, and the slices that the items lie on.
    ASSERT_EQ(back.getNumSlices(), original.stack.getNumSlices());
    // One kind for each slice in order of appending: 0 for the four single files, 1 for the
    // mosaic, 4 for the TIFF page and 3 for a plane of a voxel matrix file. The last 3 is the
    // slice "memory", which was a plane in memory before writing.
    const int kinds[] = {0, 0, 0, 0, 1, 4, 3, 3};
    // What slice 7 is compared with: plane 0 of the file that the volume in memory was described
    // by.
    ImageSourceVoxelMatrixFilePlane memoryFile;
    memoryFile.setVoxelMatrixFilename(original.folder.file("b/vol.vm"));
    memoryFile.setPlane(0);
    for (int i = 0; i < back.getNumSlices(); ++i) {
      const ImageSource& source = back.getSlice(i)->getImageSource();
      EXPECT_EQ(source.getType(), kinds[i]) << i;
      const ImageSource& expected =
          i == 7 ? memoryFile : original.stack.getSlice(i)->getImageSource();
      EXPECT_TRUE(samePicture(source, expected)) << i;
      EXPECT_EQ(back.getSlice(i)->getStack(), &back);
      EXPECT_EQ(back.getSlice(i)->getNumItems(), original.stack.getSlice(i)->getNumItems()) << i;
    }
    // Blade's first item was made on a1, slice 0. Its 20 runs have to come back as 20, neither
    // merged nor split.
    const Model& blade = *back.getModel(back.findModel("Blade"));
    EXPECT_EQ(blade.getItem(0)->getSlice(), back.getSlice(0));
    EXPECT_EQ(blade.getItem(0)->getRLEItemSet().numItems(), 20);
    EXPECT_EQ(back.getPose(1)->getStack(), &back);
  }
}

// Each case gives a description, mostly the small one with one change, and the full message
// expected. Messages are compared whole, so a change of wording in the reader has to be repeated
// here.
TEST(StackDescriptionReader, RefusesWithTheLineAndTheStatementAtFault) {
  // Sizes are given as width x height. The runs that lead here include 0,2147483647,2, whose
  // column plus length does not fit an int, so the check cannot rest on a plain int sum. In "2,0,4
  // 1,0,5" the second run is both too long and out of order, and the bounds are reported first.
  const std::string outside = "line 22: a run outside the slice's image of 4 x 3 pixels in \"MODELITEMDATA\"";
  // Runs have to ascend by row, then by column, with a gap between neighbours in a row. "1,0,2
  // 1,2,1" is refused although nothing overlaps: the first covers columns 0 and 1 and the second
  // starts at 2.
  const std::string disordered =
      "line 22: a run not after the one before it and apart from it in \"MODELITEMDATA\"";
  TemporaryFolder folder;
  greyTiff(folder.file("a.tif"), 4, 3);
  greyTiff(folder.file("b.tif"), 5, 3);
  struct Case {
    std::string text;
    std::string what;
  };
  const std::string missing = folder.file("missing.tif");
  const Case cases[] = {
      {withLine(18, "FOO 1;"), "line 18: unknown keyword in \"FOO 1;\""},
      {withLine(18, "CALIBRATIONCURVE \"c\";"),
       "line 18: keyword not supported in \"CALIBRATIONCURVE \"c\";\""},
      {withLine(14, "SliceSize1 3 4;"),
       "line 14: the statement takes 1 argument in \"SliceSize1 3 4;\""},
      {withLine(14, "SliceSize1 x;"), "line 14: argument 1 is not an integer in \"SliceSize1 x;\""},
      {withLine(4, "PIXASPECT \"1\";"),
       "line 4: argument 1 is not a real number in \"PIXASPECT \"1\";\""},
      {withLine(10, "AbsoluteImagesPathPolicy no;"),
       "line 10: argument 1 is not true or false in \"AbsoluteImagesPathPolicy no;\""},
      {withLine(18, "PRIMITIVE Polyline"),
       "line 18: missing \";\" at the line end in \"PRIMITIVE Polyline\""},
      {withLine(18, "PRIMITIVE Polyline; x"),
       "line 18: text after \";\" in \"PRIMITIVE Polyline; x\""},
      {withLine(18, "PRIMITIVE polyline;"), "line 18: unknown geometry in \"PRIMITIVE polyline;\""},
      {withLine(18, "MeshVertexSmoothing 0;"),
       "line 18: \";\" after a statement that ends at the line end in \"MeshVertexSmoothing 0;\""},
      {withLine(2, "STACK \"s;"), "line 2: unterminated quote in \"STACK \"s;\""},
      {withLine(2, "STACK \"a;b\";"),
       "line 2: a quoted text holds \";\" or a carriage return in \"STACK \"a;b\";\""},
      {withLine(2, "STACK \"a\rb\";"),
       "line 2: a quoted text holds \";\" or a carriage return in \"STACK \"a?b\";\""},
      {withLine(18, "PRIMITIVE Poly\tline;"),
       "line 18: a word holds a tab, a form feed or a carriage return in \"PRIMITIVE Poly?line;\""},
      {withLine(1, "FileFormatVersion 1.10;"),
       "line 1: unsupported format version (this host reads 1.05) in \"FileFormatVersion 1.10;\""},
      {withLine(1, ""),
       "line 2: the file does not begin with FileFormatVersion in \"STACK \"s\";\""},
      {"\n\n", "line 1: the file does not begin with FileFormatVersion in \"\""},
      {withLine(13, "SLICE \"a\" \"missing.tif\";"),
       "line 13: no image file " + missing + " in \"SLICE \"a\" \"missing.tif\";\""},
      {withLine(13, "SLICE \"a\" \"../a.tif\";"),
       "line 13: the image name is not a file name in \"SLICE \"a\" \"../a.tif\";\""},
      {withLine(13, "SLICE \"a\" \"notes.txt\";"),
       "line 13: image file " + folder.file("notes.txt") +
           ": Unrecognized image file format in \"SLICE \"a\" \"notes.txt\";\""},
      {withLine(14, "SliceSize1 30;"), "line 14: the image has 3 rows in \"SliceSize1 30;\""},
      {withLine(13, "SLICE \"a\" 0 2;"),
       "line 13: a mosaic has 1 to 65536 tiles in \"SLICE \"a\" 0 2;\""},
      {withLine(14, "IMAGE 1 1 a.tif;\nIMAGE 1 2 b.tif;", true),
       "line 14: statement out of place in \"IMAGE 1 1 a.tif;\""},
      {withLine(13, "SLICE \"a\" 1 2;\nIMAGE 1 1 a.tif;\nIMAGE 1 3 b.tif;"),
       "line 15: the tile lies outside the mosaic in \"IMAGE 1 3 b.tif;\""},
      {withLine(13, "SLICE \"a\" \"a.tif\" 0;"),
       "line 13: argument 2 is not an integer in \"SLICE \"a\" \"a.tif\" 0;\""},
      {withLine(13, "StackSlice \"a\" \"a.tif\" 1;"),
       "line 13: the file has no such page in \"StackSlice \"a\" \"a.tif\" 1;\""},
      {withLine(16, "STACK \"t\";"), "line 16: statement out of place in \"STACK \"t\";\""},
      {withLine(20, "MODELITEM \"N\" \"a\";"),
       "line 20: no such model in \"MODELITEM \"N\" \"a\";\""},
      {withLine(20, "MODELITEM \"M\" \"b\";"),
       "line 20: no such slice in \"MODELITEM \"M\" \"b\";\""},
      {withLine(21, "MODELITEMDATA;"),
       "line 21: \";\" after a statement that ends at the line end in \"MODELITEMDATA;\""},
      {smallDescription().substr(0, smallDescription().find("MODELITEMDATA")),
       "line 20: the item has no MODELITEMDATA in \"MODELITEM \"M\" \"a\";\""},
      {withLine(22, " 1,2 3;"), "line 22: a point is not x,y in \"MODELITEMDATA\""},
      {withLine(22, " 1,2\n\nPOSE \"p\";"),
       "line 23: the item data end without \";\" in \"MODELITEMDATA\""},
      {withLine(22, " 1,2"), "line 22: the item data end without \";\" in \"MODELITEMDATA\""},
      {withLine(18, "PRIMITIVE Region;"),
       "line 22: a run is not row,column,length in \"MODELITEMDATA\""},
      {withLine(18, "PRIMITIVE Region;\n\nMODELITEM \"M\" \"a\";\nMODELITEMDATA\n 1,2,0;"),
       "line 22: a run of no pixel in \"MODELITEMDATA\""},
      {region(" 0,2147483647,2;"), outside},
      {region(" 0,-2147483648,2147483647 0,-1,2147483647;"), outside},
      {region(" 0,-2147483648,2147483647 0,-1,2147483647\n 1,0,7;"), outside},
      {region(" 0,0,2147483647;"), outside},
      {region(" 2,0,4 1,0,5;"), "line 22: a run outside the slice's image of 4 x 3 pixels in \"MODELITEMDATA\""},
      {region(" 0,0,4\n 3,0,1;"), "line 23: a run outside the slice's image of 4 x 3 pixels in \"MODELITEMDATA\""},
      {region(" 1,0,1 2,-1,1;"), outside},
      {region(" 1,2,1 1,0,1;"), disordered},
      {region(" 1,0,2 1,2,1;"), disordered},
      {region(" 2,0,1 1,3,1;"), disordered},
      {withLine(5, "PIXWIDTH -1;"),
       "line 5: the pixel width is not a positive finite number in \"PIXWIDTH -1;\""},
      {withLine(5, "PIXWIDTH 0;"),
       "line 5: the pixel width is not a positive finite number in \"PIXWIDTH 0;\""},
      {withLine(5, "PIXWIDTH inf;"),
       "line 5: the pixel width is not a positive finite number in \"PIXWIDTH inf;\""},
      {withLine(4, "PIXASPECT nan;"),
       "line 4: the aspect ratio is not a positive finite number in \"PIXASPECT nan;\""},
      {withLine(16, "PIXWIDTH 1e39;", true),
       "line 16: the pixel width is not a positive finite number in \"PIXWIDTH 1e39;\""},
      {withLine(16, "PIXASPECT -0;", true),
       "line 16: the aspect ratio is not a positive finite number in \"PIXASPECT -0;\""},
      {withLine(1, "FileFormatVersion nan;"),
       "line 1: unsupported format version (this host reads 1.05) in \"FileFormatVersion nan;\""},
      {withLine(22, " 1,2 3,4;\nPOSEZOOM 3;"),
       "line 23: statement out of place in \"POSEZOOM 3;\""},
      {withLine(17, "MODEL \"\x01" + std::string(90, 'x') + "\"x;"),
       "line 17: no blank before an argument in \"MODEL \"?" + std::string(72, 'x') + "...\""},
  };
  // This file has to exist, or its case would end in "no image file" before the picture format is
  // looked at.
  writeText(folder.file("notes.txt"), "not a picture");
  const std::string file = folder.file("s.sdf");
  for (const Case& c : cases) {
    writeText(file, c.text);
    // A new stack for each case, because the reader refuses one that already holds something.
    Stack stack;
    StackDescriptionReader reader;
    expectFileError<FileFormatError>([&] { reader.read(file, stack); }, c.what, readWhere, file);
    EXPECT_EQ(stack.getNumSlices() + stack.getNumModels() + stack.getNumPoses(), 0) << c.what;
    EXPECT_EQ(reader.getNumFatalErrors(), 1);
    EXPECT_EQ(reader.getLog(), std::vector<std::string>{c.what});
  }
}

// An uncompressed 8-bit grey TIFF of side x side pixels whose one strip is a hole of the file.
void sparseTiff(const std::string& file, std::uint32_t side) {
  // The first 4096 bytes hold the header and the directory; the pixel data start right behind
  // them, as the value 4096 in the table says. Bytes not put below stay zero.
  std::vector<unsigned char> head(4096, 0);
  // Writes the lowest byte first, matching the "II" mark at the start of the file.
  const auto put = [&](std::size_t at, std::uint32_t value, int bytes) {
    for (int k = 0; k < bytes; ++k) head[at + k] = (unsigned char)(value >> (8 * k));
  };
  head[0] = head[1] = 'I';
  put(2, 42, 2);
  put(4, 8, 4);
  // Each row is a tag, a field type and a value, in ascending order of tags. side * side is
  // computed in 32 bits: it is 2^30 for the side of 2^15 used here and would wrap from a side of
  // 65536 on.
  const std::uint32_t entries[][3] = {{256, 4, side}, {257, 4, side}, {258, 3, 8},
                                      {259, 3, 1},    {262, 3, 1},    {273, 4, 4096},
                                      {277, 3, 1},    {278, 4, side}, {279, 4, side * side}};
  // The directory begins at byte 8 with its count of 9, and its entries of 12 bytes follow from
  // byte 10: tag, type, a count of 1 and the value. A value of type 3 takes 2 bytes, one of type 4
  // takes 4. The last entry ends at byte 118, and the zeros after it say that no other directory
  // follows.
  put(8, 9, 2);
  for (int e = 0; e < 9; ++e) {
    put(10 + 12 * e, entries[e][0], 2);
    put(12 + 12 * e, entries[e][1], 2);
    put(14 + 12 * e, 1, 4);
    put(18 + 12 * e, entries[e][2], entries[e][1] == 3 ? 2 : 4);
  }
  { std::ofstream(file, std::ios::binary).write((const char*)head.data(), head.size()); }
  // Growing the file adds bytes that read as zero, so a picture of 2^30 black pixels needs no
  // writing of its data.
  std::filesystem::resize_file(file, 4096 + std::uintmax_t(side) * side);
}

// A mosaic of two tiles of 2^30 pixels holds a region of more than an image's 2^30 pixels.
TEST(StackDescriptionReader, RefusesARegionOfMorePixelsThanAnImageHolds) {
  TemporaryFolder folder;
  const std::uint32_t side = 1 << 15;
  sparseTiff(folder.file("l.tif"), side);
  sparseTiff(folder.file("r.tif"), side);
  std::string runs;
  // Side by side the tiles are 65536 pixels wide, and 16384 full rows of them make 2^14 * 2^16 =
  // 2^30 pixels, exactly the most allowed. A run that ends at the right edge does not touch the
  // one that starts the next row.
  for (int row = 0; row < (1 << 14); ++row) runs += " " + std::to_string(row) + ",0,65536\n";
  const std::string head = "FileFormatVersion 1.05;\nSLICE \"m\" 1 2;\nIMAGE 1 1 l.tif;\nIMAGE 1 2 r.tif;\n"
                           "MODEL \"R\";\nPRIMITIVE Region;\nMODELITEM \"R\" \"m\";\nMODELITEMDATA\n";
  const std::string file = folder.file("s.sdf");
  for (const bool above : {false, true}) {
    writeText(file, head + runs + (above ? " 16384,0,1;\n" : ";\n"));
    Stack stack;
    if (!above) {
      StackDescriptionReader().read(file, stack);
      EXPECT_EQ(stack.getModel(0)->getItem(0)->getRLEItemSet().numVertices(), 1 << 30);
      continue;
    }
    expectFileError<FileFormatError>(
        [&] { StackDescriptionReader().read(file, stack); },
        "line 16393: a region of more than 1073741824 pixels in \"MODELITEMDATA\"", readWhere, file);
  }
}

TEST(StackDescriptionReader, ReadsOnlyIntoAnEmptyStackAndOnlyAFileThatOpens) {
  TemporaryFolder folder;
  greyTiff(folder.file("a.tif"), 4, 3);
  writeText(folder.file("s.sdf"), smallDescription());
  Stack stack;
  StackDescriptionReader().read(folder.file("s.sdf"), stack);
  EXPECT_EQ(stack.getNumSlices(), 1);
  // The second read has to fail before it changes anything: the stack still holds its one slice
  // afterwards.
  expectError<UsageError>([&] { StackDescriptionReader().read(folder.file("s.sdf"), stack); },
                          "The stack to read into is not empty", readWhere);
  EXPECT_EQ(stack.getNumSlices(), 1);
  Stack other;
  // A file that does not open gives a FileReadError without a line or a statement, unlike a fault
  // in its contents.
  expectFileError<FileReadError>(
      [&] { StackDescriptionReader().read(folder.file("no.sdf"), other); },
      "Cannot open file for reading", readWhere, folder.file("no.sdf"));
}

// A description named by a relative path finds its images from its own folder, and one written
// there again names them as before.
TEST(StackDescriptionReader, ARelativeNameFindsTheImagesBesideTheFile) {
  TemporaryFolder folder;
  const std::string images = folder.subfolder("d/img");
  Stack stack;
  appendFileSlice(stack, "a", greyTiff(images + "a.tif", 4, 3));
  ASSERT_TRUE(StackWriter().write(stack, folder.file("d/s.sdf")));
  // The current folder belongs to the whole process, so it is put back before anything is
  // asserted: an ASSERT that fails leaves the test at once and would keep later tests in this
  // temporary folder. The result of the second write is therefore stored first and checked
  // afterwards.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  Stack back;
  StackDescriptionReader().read("d/s.sdf", back);
  const bool written = StackWriter().write(back, "d/again.sdf");
  std::filesystem::current_path(before);
  ASSERT_TRUE(written);
  EXPECT_EQ(bytesOf(folder.file("d/again.sdf")), bytesOf(folder.file("d/s.sdf")));
  // The source holds the full name even though the description was opened by a relative one, so
  // the picture can still be found after the current folder has changed. The cast to a reference
  // throws if the slice came back with another kind of source.
  EXPECT_EQ(dynamic_cast<const ImageSourceFile&>(back.getSlice(0)->getImageSource()).getFilename(),
            images + "a.tif");
}

TEST(HostStackFile, OpensADescriptionUnmodifiedAndSavesItBackUnchanged) {
  EveryFeature original(false);
  const std::string file = original.folder.file("s.sdf");
  ASSERT_TRUE(StackWriter().write(original.stack, file));
  const std::string written = bytesOf(file);
  ensureApplication();
  HostOptions options;
  options.folder = QString::fromStdString(file);
  Host host(options);
  EXPECT_EQ(host.getStack().getFilename(), file);
  // Filling the stack from the file must not count as an edit.
  EXPECT_FALSE(host.getStack().isModified());
  EXPECT_EQ(host.getStack().getNumSlices(), 8);
  EXPECT_TRUE(host.getWindow().windowTitle().endsWith(QString::fromStdString(file)));
  // With the file gone, the comparison below can only succeed if save() really writes it again;
  // otherwise the old bytes would still be there and match.
  std::filesystem::remove(file);
  EXPECT_TRUE(host.getWindow().save()) << "to the file it was read from";
  EXPECT_EQ(bytesOf(file), written);

  // A default calibration is enough: the host refuses because one is given at all, whatever its
  // values. The description exists again by now, so its absence cannot be the cause.
  options.calibration = PixelCalibration();
  expectError<UsageError>([&] { Host{options}; },
                          "A pixel size is given for photographs only: a stack description file "
                          "keeps its own calibration",
                          "void Host::openStack()");
}

// The host's own saved photo stack, reopened through the real program: saved again unchanged
// it gives the same bytes; edited by the script, it keeps the old items and takes the new.
TEST(HostStackFile, TheRealProgramReopensItsSavedPhotoStackAndEditsIt) {
  PhotoFolder photos;
  const QString saved = photos.file("saved.sdf"), again = photos.file("again.sdf");
  const QString edited = photos.file("edited.sdf"), dump = photos.file("points.tsv");
  const ProgramRun first = runHost(photos.path(),
                                   "add-model Petiole polypoint 0 0 255\n"
                                   "add-point Petiole a_leaf 3 4\n"
                                   "add-item Petiole c_leaf 1 1 2 2\n"
                                   "save " +
                                       saved + "\n",
                                   photos.file("first.script"));
  // The second run opens the file that this one saves, so the test stops here on failure and shows
  // the program's output.
  ASSERT_EQ(first.status, 0) << first.out.toStdString();
  // The order of the commands matters: the first save comes before the edit and has to equal the
  // file opened, while the dump and the second save come after it and have to hold the new point.
  const ProgramRun second = runHost(saved,
                                    "save " + again +
                                        "\n"
                                        "add-point Petiole b_leaf 7 8\n"
                                        "dump " +
                                        dump +
                                        " Petiole\n"
                                        "save " +
                                        edited + "\n",
                                    photos.file("second.script"));
  ASSERT_EQ(second.status, 0) << second.out.toStdString();
  EXPECT_EQ(bytesOf(again.toStdString()), bytesOf(saved.toStdString()));
  // Rows follow the order of the slices, so b_leaf stands between the others although its point
  // was added last. Items are numbered within their slice, hence 0 throughout, and the two points
  // of c_leaf are vertices 0 and 1 of one item.
  EXPECT_EQ(QString::fromStdString(bytesOf(dump.toStdString())),
            "model\tslice\titem\tvertex\tx\ty\n"
            "Petiole\ta_leaf\t0\t0\t3\t4\n"
            "Petiole\tb_leaf\t0\t0\t7\t8\n"
            "Petiole\tc_leaf\t0\t0\t1\t1\n"
            "Petiole\tc_leaf\t0\t1\t2\t2\n");
  // The added point also makes b_leaf the last segmented slice, which the saved file has to
  // record.
  const std::string after = bytesOf(edited.toStdString());
  EXPECT_NE(after.find("MODELITEM \"Petiole\" \"b_leaf\";"), std::string::npos) << after;
  EXPECT_NE(after.find("MODELITEMDATA\n 7,8;"), std::string::npos) << after;
  EXPECT_NE(after.find("LASTSEGMENTEDSLICE \"b_leaf\";"), std::string::npos);
}

// Runs whose pixel count wrapped to 5 once crashed the dump; a negative pixel width was
// replayed into a saved study.
TEST(HostStackFile, TheRealProgramRefusesAFaultyDescriptionWithStatusTwo) {
  TemporaryFolder folder;
  greyTiff(folder.file("a.tif"), 4, 3);
  struct Case {
    std::string text;
    std::string what;
  };
  // In the second case the lengths add up to 2 * 2147483647 + 7 = 4294967301, which is 2^32 + 5
  // and so becomes 5 in 32 bits. The texts here are parts of the message, searched for in the
  // program's output.
  const Case cases[] = {
      {withLine(13, "SLICE \"a\" \"missing.tif\";"),
       "line 13: no image file " + folder.file("missing.tif")},
      {region(" 0,-2147483648,2147483647 0,-1,2147483647\n 1,0,7;"),
       "line 22: a run outside the slice's image of 4 x 3 pixels in \"MODELITEMDATA\""},
      {withLine(5, "PIXWIDTH -1;"), "line 5: the pixel width is not a positive finite number"},
  };
  const std::string file = folder.file("bad.sdf");
  for (const Case& c : cases) {
    writeText(file, c.text);
    // The script would dump and save if the description were accepted, so a refusal has to come
    // before those commands for the program to end with status 2.
    const ProgramRun run =
        runHost(QString::fromStdString(file), "dump " + QString::fromStdString(folder.file("d.tsv")) +
                                                  "\nsave " + QString::fromStdString(folder.file("s.sdf")) + "\n",
                QString::fromStdString(folder.file("script")));
    EXPECT_EQ(run.status, 2) << c.what;
    const std::string output = run.out.toStdString();
    EXPECT_NE(output.find(c.what), std::string::npos) << output;
    // Besides the fault, the output has to name the description file, on a part of its own that
    // begins with two blanks.
    EXPECT_NE(output.find("  Filename: " + file), std::string::npos) << output;
  }
}
