/*
 * Checks the text that StackWriter produces against literal strings, and what a successful or
 * refused write does to the file system. The tests build small stacks in a temporary folder, write
 * them through written() or a StackWriter of their own, and then compare, search or parse the
 * text. A refusal is judged by the result of write, the content of the old file, the list of files
 * in the folder and the error message. The block writers are also run alone on a stream, and their
 * output must equal what write puts after the header. Since the literals fix order, spacing and
 * line breaks, a change of layout in the writer needs a change here.
 */
#include "stack/stackwriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "imaging/imagesourcefile.h"
#include "imaging/imagesourcetiffstackplane.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/pose.h"
#include "stack/stack.h"
#include "stack/stackslice.h"
#include "tests/common/filesizelimit.h"
#include "tests/common/testing.h"
#include "tests/stack/stack_testing.h"
#include "tests/stack/statementparser.h"

namespace {

// A source of a kind the format cannot name (5 is a plane of an LSM file).
class ForeignSource : public ImageSource {
 public:
  // The type is free to choose, so that a test can also claim a kind that belongs to another
  // class, as the case with 0 does.
  explicit ForeignSource(int type) : type(type) {}
  // The copy keeps the type, so a clone is refused for the same reason as its original. The caller
  // owns it.
  ImageSource* clone() const override { return new ForeignSource(type); }
  int getType() const override { return type; }
  // Defined and with a size of 10 by 10, so that the source is complete apart from its kind.
  bool isDefined() const override { return true; }
  int getSize1() const override { return 10; }
  int getSize2() const override { return 10; }
  int getDepth() const override { return 8; }
  const Colormap* getColormap() const override { return nullptr; }

 private:
  int type;
};

// The defaults of a new stack in the order of the statements. The text ends right after the last
// statement, without an empty line: the blocks that follow bring their own, which
// BlockWritersPutTheBlocksOnAStream relies on when it joins the two.
const char* const headerOfANewStack =
    "FileFormatVersion 1.05;\nSTACK \"\";\nLengthUnitScale -6;\nPIXASPECT 1;\nPIXWIDTH 1;\n"
    "RELPOSITION 0;\nLASTSEGMENTEDSLICE \"\";\nLASTREGISTEREDSLICE \"\";\nAnnotation \"\";\n"
    "AbsoluteImagesPathPolicy false;\nInvertZAxis false;\n";

// Writes the stack into the folder and returns the file's text ("<refused>" on false).
std::string written(const Stack& stack, const std::string& filename) {
  StackWriter writer;
  // The marker can't be mistaken for a description, so a refused write shows up as such in the
  // message of a failed comparison.
  return writer.write(stack, filename) ? readFile(filename) : "<refused>";
}

// The lines of the data of the item-th item in the text, between "MODELITEMDATA" and ";".
std::vector<std::string> dataLines(const std::string& text, int item) {
  // Items count from 0 over the whole text, not within a model, and the text must hold more than
  // item data blocks. The 14 is the length of the keyword with its line break, so each search
  // starts behind the previous hit and the loop ends on the first character of the data.
  std::size_t at = 0;
  for (int i = 0; i <= item; ++i) at = text.find("MODELITEMDATA\n", at) + 14;
  const std::size_t end = text.find(';', at);
  std::vector<std::string> lines;
  std::istringstream data(text.substr(at, end - at));
  // The semicolon is cut off, so the last line comes without it. For an empty item the piece is
  // empty and the result has no lines at all.
  for (std::string line; std::getline(data, line);) lines.push_back(line);
  return lines;
}

}  // namespace

TEST(StackWriter, WritesTheExampleFileByteForByte) {
  TemporaryFolder folder;
  const std::string img = folder.subfolder("img");
  Stack stack;
  stack.setName("leaves");
  // From here on the stack and the model are given the values that the stored example states. The
  // expected text lies in the test data, so a changed default in the helpers has to be met by a
  // setter here.
  PixelCalibration calibration = stack.getDefaultPixelCalibration();
  calibration.setPixelWidth(0.5f);
  calibration.setAspectRatio(1);
  stack.setDefaultPixelCalibration(calibration);
  stack.setDefaultSliceSpacing(1);
  stack.setAnnotation("dry; pressed\ntwo leaves");
  StackSlice* first =
      addSlice(stack, "000", writeTiff(greyImage(1000, 1000), img + "leaves_000.tif"));
  StackSlice* second =
      addSlice(stack, "001", writeTiff(greyImage(1000, 1000, 7), img + "leaves_001.tif"));
  second->setRegistration(Registration(3, -4, -2.5f));
  Model* contour = addModel(stack, "Contour", PrimitivePolygon);
  ModelProperties& p = contour->getProperties();
  p.setSurfaceShininess(0);
  p.setRenderingMode(RenderingCurve);
  p.setQuadMeshWidth(0);
  p.setQuadMeshHeight(0);
  p.setSurfaceOpacity(1);
  ModelItemProperties& items = contour->getItemProperties();
  items.setVertexSymbolFilling(false);
  items.setPointSize(1);
  items.setVertexSymbol(SymbolDot);
  // Nine points need two data lines, one of seven and one of two.
  Vertices<int> nine(2, 0, 0, 0);
  for (int i = 0; i < 9; ++i) nine.append(point(10 + i, 20 + i));
  addItem(contour, first, nine);
  Pose* front = new Pose;
  front->setName("front");
  front->setStack(&stack);
  front->setAmbientLight(50);
  front->setDiffuseLight(50);
  front->attach();
  EXPECT_EQ(written(stack, folder.path() + "leaves.sdf"),
            readFile(VELLORA_TEST_DATA "/example.sdf"));
  // Nothing but the result may be left beside the image folder, so a temporary file that the
  // writer forgot would fail here.
  EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string>{"img", "leaves.sdf"}));
}

TEST(StackWriter, AnEmptyStackGivesTheHeaderAlone) {
  TemporaryFolder folder;
  const Stack stack;
  EXPECT_EQ(written(stack, folder.path() + "a.sdf"), headerOfANewStack);
  StackWriter writer;
  writer.setFileFormatVersion(1.1f);
  ASSERT_TRUE(writer.write(stack, folder.path() + "b.sdf"));
  // The first 23 characters are the whole version statement up to its semicolon. 1.1 must come out
  // as 1.10, because the version has two fixed decimals, unlike the other reals.
  EXPECT_EQ(readFile(folder.path() + "b.sdf").substr(0, 23), "FileFormatVersion 1.10;");
  EXPECT_EQ(writer.getNumFatalErrors(), 0);
  EXPECT_TRUE(writer.getLog().empty());
}

TEST(StackWriter, RealNumbersAsPercentG) {
  TemporaryFolder folder;
  struct Case {
    float value;
    const char* text;
  };
  // The pairs lie on both sides of the points where %g changes its form: 123456 still fits six
  // digits, while 1234567 is rounded to 1.23457e+06; 0.0001 stays plain, while 1e-05 takes an
  // exponent. Minus zero keeps its sign, and values that are not finite are written as words.
  const Case cases[] = {{1, "1"},
                        {0.5f, "0.5"},
                        {1.05f, "1.05"},
                        {1e-5f, "1e-05"},
                        {1234567, "1.23457e+06"},
                        {123456, "123456"},
                        {-0.0f, "-0"},
                        {1.0f / 3, "0.333333"},
                        {std::nanf(""), "nan"},
                        {INFINITY, "inf"},
                        {-INFINITY, "-inf"},
                        {0.0001f, "0.0001"}};
  for (const Case& c : cases) {
    Stack stack;
    // The default slice spacing serves as the carrier, since the header states it whatever its
    // value.
    stack.setDefaultSliceSpacing(c.value);
    const std::string text = written(stack, folder.path() + "a.sdf");
    // The line break before the keyword and the semicolon behind the number tie the match to the
    // whole statement; without the semicolon, 1 would also be found in 1.05.
    EXPECT_NE(text.find(std::string("\nRELPOSITION ") + c.text + ";\n"), std::string::npos)
        << c.text;
  }
}

TEST(StackWriter, ImagesPathStatements) {
  TemporaryFolder folder;
  const std::string a = folder.subfolder("a"), b = folder.subfolder("b");
  const std::string inA = writeTiff(greyImage(4, 4), a + "x.tif");
  const std::string inB = writeTiff(greyImage(4, 4), b + "y.tif");
  const std::string here = writeTiff(greyImage(4, 4), folder.path() + "z.tif");
  struct Case {
    std::vector<std::string> files;
    bool absolute;
    std::vector<std::string> paths;  // the "ImagesPath" arguments in order
  };
  // A statement is due when the directory differs from the one in force, which at the start is
  // that of the description itself. Two images beside the description therefore need none, and
  // going back there from a/ takes an empty path. With the absolute policy the description's own
  // directory is spelled out as well.
  const Case cases[] = {
      {{inA, inA}, false, {"a/"}},      {{inA, inB, inA}, false, {"a/", "b/", "a/"}},
      {{inA, here}, false, {"a/", ""}}, {{here, here}, false, {}},
      {{here, inA}, false, {"a/"}},     {{inA, here}, true, {a, folder.path()}},
  };
  const StackIO io;
  for (const Case& c : cases) {
    Stack stack;
    stack.setAbsoluteImagesPathPolicy(c.absolute);
    for (std::size_t i = 0; i < c.files.size(); ++i)
      addSlice(stack, "s" + std::to_string(i), c.files[i]);
    const std::string text = written(stack, folder.path() + "d.sdf");
    std::string error;
    std::vector<std::string> paths;
    // The text is parsed instead of searched, so that the number and the order of the path
    // statements count too.
    for (const Statement& s : parseStatements(text, error))
      if (s.keyword == StackIO::ImagesPathKeyword) paths.push_back(s.arguments.at(0));
    EXPECT_EQ(error, "");
    EXPECT_EQ(paths, c.paths) << text;
  }
  // The statement stands on its own, an empty line before the slice's.
  Stack stack;
  addSlice(stack, "s", inA);
  EXPECT_NE(written(stack, folder.path() + "d.sdf")
                .find("\n\nImagesPath \"a/\";\n\nSLICE \"s\" \"x.tif\";\n"),
            std::string::npos);
}

TEST(StackWriter, AnImageNamedRelativelyKeepsItsDirectoryPart) {
  TemporaryFolder folder;
  folder.subfolder("pics");
  writeTiff(greyImage(4, 4), folder.path() + "pics/x.tif");
  const std::string previous = std::filesystem::current_path();
  // The relative name is looked up from the working directory, which belongs to the whole process.
  // It is therefore put back before the check, so that later tests don't start in the temporary
  // folder.
  std::filesystem::current_path(folder.path());
  Stack stack;
  addSlice(stack, "s", "pics/x.tif");
  // The description goes to out/, yet the expected path is pics/ as it was given, and not a path
  // that leads there from out/.
  const std::string output = folder.subfolder("out") + "d.sdf";
  const std::string text = written(stack, output);
  std::filesystem::current_path(previous);
  EXPECT_NE(text.find("ImagesPath \"pics/\";\n\nSLICE \"s\" \"x.tif\";\n"), std::string::npos);
}

TEST(StackWriter, SliceStatements) {
  TemporaryFolder folder;
  const std::string file = writeTiff(greyImage(30, 20), folder.path() + "x.tif");
  Stack stack;
  stack.setDefaultSliceSpacing(2);
  StackSlice* s0 = addSlice(stack, "first", file);
  StackSlice* s1 = addSlice(stack, "rotated", file);
  StackSlice* s2 = addSlice(stack, "shifted", file);
  StackSlice* s3 = addSlice(stack, "moved", file);
  StackSlice* s4 = addSlice(stack, "calibrated", file);
  // An absolute position of zero is still a position and has to be stated.
  s0->setAbsolutePosition(0);
  // Minus zero compares equal to zero, and the distance of 2 equals the default, so this slice
  // must show nothing but its sizes.
  s1->setRegistration(Registration(0, 0, -0.0f));
  s1->setRelativePosition(2);
  // NaN differs from zero, so ROTATE is written. The shift has one component that is not zero, and
  // that brings out both, as 0 5.
  s2->setRegistration(Registration(0, 5, std::nanf("")));
  s2->setRelativePosition(2.5f);
  // The semicolon, the line break and the quotes turn into __SC__, __NL__ and __DQ__. The __SC__
  // that the annotation already holds passes through unchanged, so in the file it looks the same
  // as an encoded semicolon.
  s3->setAnnotation("a;b\n\"c\" __SC__");
  PixelCalibration calibration = stack.getDefaultPixelCalibration();
  // NaN is unequal to the stack's aspect ratio, as it is to any number, so the statement must
  // appear.
  calibration.setAspectRatio(std::nanf(""));
  calibration.setPixelWidth(0.25f);
  s4->setPixelCalibration(calibration);
  const std::string text = written(stack, folder.path() + "d.sdf");
  const std::string sizes = "SliceSize1 20;\nSliceSize2 30;\n";
  // The empty line at the end belongs to the expectation: it shows that no further statement
  // follows in the block.
  EXPECT_NE(text.find("\nSLICE \"first\" \"x.tif\";\n" + sizes + "POSITION 0;\n\n"),
            std::string::npos);
  EXPECT_NE(text.find("\nSLICE \"rotated\" \"x.tif\";\n" + sizes + "\n"), std::string::npos);
  EXPECT_NE(text.find("\nSLICE \"shifted\" \"x.tif\";\n" + sizes +
                      "RELPOSITION 2.5;\nROTATE nan;\nSHIFT 0 5;\n\n"),
            std::string::npos);
  EXPECT_NE(text.find("\nSLICE \"moved\" \"x.tif\";\n" + sizes +
                      "Annotation \"a__SC__b__NL____DQ__c__DQ__ __SC__\";\n"),
            std::string::npos);
  EXPECT_NE(
      text.find("\nSLICE \"calibrated\" \"x.tif\";\n" + sizes + "PIXASPECT nan;\nPIXWIDTH 0.25;\n"),
      std::string::npos);
}

TEST(StackWriter, TiffStackPlanes) {
  TemporaryFolder folder;
  const std::string file = writeTiff(greyImage(30, 20), folder.subfolder("t") + "pages.tif");
  Stack stack;
  StackSlice* slice = new StackSlice;
  slice->setName("page");
  slice->setStack(&stack);
  ImageSourceTiffStackPlane source;
  source.setTiffStackFilename(file);
  // The plane follows the file name as a bare number, without quotes.
  source.setPlane(3);
  slice->setImageSource(source);
  stack.addSlice(slice);
  EXPECT_NE(written(stack, folder.path() + "d.sdf")
                .find("\nImagesPath \"t/\";\n\nStackSlice \"page\" \"pages.tif\" 3;\n"
                      "SliceSize1 20;\nSliceSize2 30;\n"),
            std::string::npos);
}

TEST(StackWriter, VertexDataRunSevenPointsToALine) {
  TemporaryFolder folder;
  Stack stack;
  StackSlice* slice = addSlice(stack, "s", writeTiff(greyImage(4, 4), folder.path() + "x.tif"));
  Model* model = addModel(stack, "m", PrimitivePolyline);
  // The counts lie around the multiples of seven: 7 and 14 must not open another line, 8 and 15
  // must. The last two are the empty item and the single point.
  const int counts[] = {7, 8, 14, 15, 0, 1};
  for (int n : counts) {
    Vertices<int> set(2, 0, 0, 0);
    for (int i = 0; i < n; ++i) set.append(point(i, -i));
    addItem(model, slice, set);
  }
  const std::string text = written(stack, folder.path() + "d.sdf");
  EXPECT_EQ(dataLines(text, 0), std::vector<std::string>{" 0,0 1,-1 2,-2 3,-3 4,-4 5,-5 6,-6"});
  EXPECT_EQ(dataLines(text, 1).size(), 2u);
  EXPECT_EQ(dataLines(text, 1)[1], " 7,-7");
  EXPECT_EQ(dataLines(text, 2).size(), 2u);
  EXPECT_EQ(dataLines(text, 3).size(), 3u);
  EXPECT_EQ(dataLines(text, 3)[2], " 14,-14");
  // Without points the semicolon stands alone on the line after the keyword; with points it
  // follows the last one directly, as the next check shows.
  EXPECT_NE(text.find("MODELITEMDATA\n;\n"), std::string::npos);
  EXPECT_NE(text.find("MODELITEMDATA\n 0,0;\n"), std::string::npos);
}

TEST(StackWriter, RunDataBreaksBeforeEightyCharacters) {
  TemporaryFolder folder;
  Stack stack;
  StackSlice* slice = addSlice(stack, "s", writeTiff(greyImage(4, 4), folder.path() + "x.tif"));
  Model* model = addModel(stack, "r", PrimitiveRegion);
  ModelItem* item = addItem(model, slice, Vertices<int>(2, 0, 0, 0));
  RLEItemSet runs;
  // Ten neighbouring pixels in each of 20 rows make 20 runs such as 100,1000,10. With the blank in
  // front each takes 12 characters, which makes the line lengths easy to count.
  for (int row = 100; row < 120; ++row)
    for (int k = 0; k < 10; ++k) runs.add(row, 1000 + k);
  item->setRLEItemSet(runs);
  const std::vector<std::string> lines = dataLines(written(stack, folder.path() + "d.sdf"), 0);
  ASSERT_EQ(lines.size(), 3u);
  // The first line holds six runs, 72 characters, and the next two hold seven each, 84 characters:
  // 6 + 7 + 7 = 20.
  EXPECT_EQ(lines[0], " 100,1000,10 101,1000,10 102,1000,10 103,1000,10 104,1000,10 105,1000,10");
  EXPECT_EQ(lines[1].size(), 7u * 12);
  EXPECT_EQ(lines[2].size(), 7u * 12);
}

TEST(StackWriter, ModelBlockLeavesOutUndefinedAttributes) {
  TemporaryFolder folder;
  Stack stack;
  StackSlice* slice = addSlice(stack, "s", writeTiff(greyImage(4, 4), folder.path() + "x.tif"));
  Model* sparse = addModel(stack, "sparse", PrimitivePolygon);
  ModelProperties geometry;
  geometry.setGeometry(PrimitivePolypoint);
  // This replaces the whole set, so everything but the geometry is undefined. The block of this
  // model must shrink to its name and PRIMITIVE.
  sparse->setProperties(geometry);
  sparse->setItemProperties(ModelItemProperties());
  Model* capped = addModel(stack, "capped", PrimitivePolygon);
  capped->getProperties().setBeginCapFlag(true);
  capped->getProperties().setEndCapFlag(false);
  capped->getProperties().setEconomicRendering(true);
  ModelItemProperties& defaults = capped->getItemProperties();
  defaults.setRenderingVisibility(false);
  // Two components don't make a colour, so no COLOR may appear among the defaults of the model.
  // The item below has four, of which the first three are written.
  defaults.setColor(Vector<int>(std::vector<int>{1, 2}));
  ModelItem* item = addItem(capped, slice, vertexSet({{1, 1}}));
  ModelItemProperties own;
  own.setColor(Vector<int>(std::vector<int>{0, 128, 255, 9}));
  own.setLineWidth(2.5f);
  // 9 stands outside the named symbols and must come out as Unknown, not stop the write.
  own.setVertexSymbol(VertexSymbol(9));
  own.setRenderingVisibility(true);
  item->setProperties(own);
  item->setTriangulationTag(EndContourTag);
  ModelItem* begin = addItem(capped, slice, vertexSet({{2, 2}}));
  begin->setTriangulationTag(BeginContourTag);
  const std::string text = written(stack, folder.path() + "d.sdf");
  // The smoothing statements end without a semicolon, and the literal holds them to that. It runs
  // on from one block to the next, so it also shows that nothing stands between the expected
  // statements.
  EXPECT_NE(text.find("\nMODEL \"sparse\";\nPRIMITIVE Polypoint;\n\nMODEL \"capped\";\n"
                      "BRILLIANCY 32;\nECORENDERING true;\nFILLEDIN true;\nHIDDEN3D true;\n"
                      "POINTSIZE 3;\nPRIMITIVE Polygon;\nRENDERINGMODE Surface;\n"
                      "RESAMPLING 100 100;\nMeshVertexSmoothing 0\nMeshNormalSmoothing 0\n"
                      "THICKNESS 1;\nTRANSPARENCY 255;\nVERTEXSYMBOL Sphere;\nBeginCap true;\n"
                      "EndCap false;\n\nMODELITEM \"capped\" \"s\";\nCOLOR 0 128 255;\n"
                      "HIDDEN3D false;\nTHICKNESS 2.5;\nVERTEXSYMBOL Unknown;\n"
                      "TriangulationTag End;\nMODELITEMDATA\n 1,1;\n\n"
                      "MODELITEM \"capped\" \"s\";\nTriangulationTag Begin;\nMODELITEMDATA\n"
                      " 2,2;\n"),
            std::string::npos)
      << text;
}

TEST(StackWriter, ItemsWithoutASliceAreLeftOut) {
  TemporaryFolder folder;
  Stack stack;
  addSlice(stack, "s", writeTiff(greyImage(4, 4), folder.path() + "x.tif"));
  Model* model = addModel(stack, "m", PrimitivePolypoint);
  // An item without a slice has no name to put into its MODELITEM statement. It is dropped without
  // refusing the write, and its model stays.
  addItem(model, nullptr, vertexSet({{1, 1}}));
  const std::string text = written(stack, folder.path() + "d.sdf");
  EXPECT_EQ(text.find("MODELITEM"), std::string::npos);
  EXPECT_NE(text.find("MODEL \"m\";"), std::string::npos);
}

TEST(StackWriter, RefusesWhatTheHostWouldMisreadAndLeavesTheOldFile) {
  TemporaryFolder folder;
  const std::string file = writeTiff(greyImage(4, 4), folder.path() + "x.tif");
  const std::string oddFile = writeTiff(greyImage(4, 4), folder.path() + "odd;name.tif");
  const std::string gone = folder.subfolder("gone");
  const std::string vanished = writeTiff(greyImage(4, 4), gone + "v.tif");
  struct Case {
    const char* what;
    // Tells which part of the writer notices the fault. The header carries the stack's name and
    // the names of the last slices, so for those the block writers must still succeed, while in
    // the other cases one of them must fail.
    bool inHeader;  // the block writers do not see it
    std::function<void(Stack&)> spoil;
  };
  const Case cases[] = {
      {"stack name quote", true, [](Stack& s) { s.setName("a\"b"); }},
      {"stack name line", true, [](Stack& s) { s.setName("a\nb"); }},
      {"last segmented", true, [](Stack& s) { s.setLastSegmentedSlice("a;"); }},
      {"last registered", true, [](Stack& s) { s.setLastRegisteredSlice("\r"); }},
      {"slice name", false, [](Stack& s) { s.getSlice(0)->setName("s;0"); }},
      {"image name", false, [&](Stack& s) { addSlice(s, "odd", oddFile); }},
      {"model name", false, [](Stack& s) { addModel(s, "m\"", PrimitivePolygon); }},
      {"pose name", false,
       [](Stack& s) {
         Pose* pose = new Pose;
         pose->setName("p;");
         pose->setStack(&s);
         pose->attach();
       }},
      {"LSM plane", false,
       [](Stack& s) {
         StackSlice* slice = new StackSlice;
         // The source is a temporary that ends with this statement, so the slice can't rely on the
         // object passed in.
         slice->setImageSource(ForeignSource(5));
         s.addSlice(slice);
       }},
      {"no image source", false, [](Stack& s) { s.addSlice(new StackSlice); }},
      {"kind of another class", false,
       [](Stack& s) {
         StackSlice* slice = new StackSlice;
         slice->setImageSource(ForeignSource(0));
         s.addSlice(slice);
       }},
      {"directory gone", false,
       [&](Stack& s) {
         addSlice(s, "v", vanished);
         std::filesystem::remove_all(gone);
       }},
  };
  const std::string target = folder.path() + "d.sdf";
  for (const Case& c : cases) {
    Stack stack;
    addSlice(stack, "s0", file);
    StackWriter writer;
    // A good write comes first, so that there is an old file whose content the refused write must
    // keep.
    ASSERT_TRUE(writer.write(stack, target));
    const std::string before = readFile(target);
    c.spoil(stack);
    // Listed after the stack is spoiled, because spoiling can itself change the folder, as the
    // case of the removed directory does.
    const std::vector<std::string> files = filesIn(folder.path());
    EXPECT_FALSE(writer.write(stack, target)) << c.what;
    EXPECT_EQ(readFile(target), before) << c.what;
    EXPECT_EQ(filesIn(folder.path()), files) << c.what;
    std::ostringstream blocks;
    const bool blocksWritten = writer.writeSlices(stack, folder.path(), blocks) &&
                               writer.writeModels(stack, blocks) &&
                               writer.writePoses(stack, blocks);
    EXPECT_EQ(blocksWritten, c.inHeader) << c.what;
  }
}

TEST(StackWriter, FailsWithoutAWritableFileAndKeepsTheFileMode) {
  TemporaryFolder folder;
  const Stack stack;
  StackWriter writer;
  EXPECT_FALSE(writer.write(stack, folder.path() + "missing/d.sdf"));
  // The name of a directory is no file that can be written, and it must fail like the missing
  // directory above.
  EXPECT_FALSE(writer.write(stack, folder.path()));
  const std::string target = folder.path() + "d.sdf";
  ASSERT_TRUE(writer.write(stack, target));
  // 0640 is set by hand so that the second write has a mode to keep. The mask 07777 below strips
  // the file type, which st_mode also holds.
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  ASSERT_TRUE(writer.write(stack, target));
  struct stat status;
  ASSERT_EQ(stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"d.sdf"});
}

TEST(StackWriter, ReplacesTheFileThatALinkNamesAndSaysWhyAWriteFails) {
  TemporaryFolder folder;
  Stack stack;
  const std::string target = folder.path() + "d.sdf", link = folder.path() + "link.sdf";
  StackWriter writer;
  ASSERT_TRUE(writer.write(stack, target));
  // The target of the link is relative and counts from the link's own directory, so it names d.sdf
  // beside it.
  ASSERT_EQ(symlink("d.sdf", link.c_str()), 0);
  stack.setName("relinked");
  ASSERT_TRUE(writer.write(stack, link));
  EXPECT_EQ(writer.getError(), "");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_NE(readFile(target).find("STACK \"relinked\";"), std::string::npos);

  // Opening a pipe for writing waits for a reader, and there is none here. The writer has to turn
  // it down for its type, or the test would hang.
  const std::string fifo = folder.path() + "fifo.sdf";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string before = readFile(target);
  struct Case {
    std::string name;
    const char* error;
  };
  const Case cases[] = {{fifo, "Not a regular file"},
                        {folder.path() + "missing/d.sdf", "No such file or directory"},
                        {target, "File too large"}};
  for (const Case& c : cases) {
    // The header alone is longer than 100 bytes, so the write to the good target runs into the
    // limit halfway. The other two names fail for their own reasons, as their messages show. The
    // limit is set anew in each turn of the loop.
    const FileSizeLimit full(100);
    EXPECT_FALSE(writer.write(stack, c.name)) << c.name;
    EXPECT_EQ(writer.getError(), c.error) << c.name;
  }
  // A quote in the name is a fault of the stack and not of the file system, so the message is the
  // writer's own and not one of the system's.
  stack.setName("a\"b");
  EXPECT_FALSE(writer.write(stack, target));
  EXPECT_EQ(writer.getError(), "The stack cannot be described");
  EXPECT_EQ(readFile(target), before);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  // After four failed writes there are still just the target, the pipe and the link, with no
  // temporary file among them.
  EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string>{"d.sdf", "fifo.sdf", "link.sdf"}));
}

TEST(StackWriter, BlockWritersPutTheBlocksOnAStream) {
  TemporaryFolder folder;
  Stack stack;
  StackSlice* slice = addSlice(stack, "s", writeTiff(greyImage(4, 4), folder.path() + "x.tif"));
  addItem(addModel(stack, "m", PrimitivePolypoint), slice, vertexSet({{1, 2}}));
  Pose* pose = new Pose;
  pose->setStack(&stack);
  pose->attach();
  const StackWriter writer;
  std::ostringstream out;
  // The directory passed here is the one that the description is written to below. Image paths are
  // stated relative to it, so the two outputs can be equal only if both directories agree.
  ASSERT_TRUE(writer.writeSlices(stack, folder.path(), out));
  ASSERT_TRUE(writer.writeModels(stack, out));
  ASSERT_TRUE(writer.writePoses(stack, out));
  EXPECT_EQ(headerOfANewStack + out.str(), written(stack, folder.path() + "d.sdf"));
}
