// A stack with slices of both source kinds, models of the four geometries, items of vertices
// and of runs with overrides and tags, and poses: written, read back with the statement reader
// and compared value by value. The values are chosen to survive six significant digits.
#include "imaging/imagesourcefile.h"
#include "imaging/imagesourcetiffstackplane.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/pose.h"
#include "stack/stack.h"
#include "stack/stackslice.h"
#include "stack/stackwriter.h"
#include "tests/common/testing.h"
#include "tests/stack/stack_testing.h"
#include "tests/stack/statementparser.h"

namespace {

// Builds the same stack afresh for each test; the tests then compare what writeAndRead returns
// with the stack still in memory. Reals are compared without a tolerance, so a new value must be
// exact in six digits, as 33.25 is and 1.0f / 3 is not.
class RoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string leaves = folder.subfolder("leaves");
    const std::string other = folder.subfolder("other");
    stack.setName("oak leaves");
    // The semicolon, the line break and the double quotes would end or split the statement if they
    // were written as they are. The writer has to encode them, and the Header test decodes them
    // with importString before it compares.
    stack.setAnnotation("pressed; dry\n\"batch\" 3");
    stack.setLastSegmentedSlice("b");
    stack.setLastRegisteredSlice("a");
    stack.setInvertedZAxis(true);
    stack.setDefaultSliceSpacing(0.75f);
    // The default calibration has to be set before the slices are made: c copies it below, and the
    // Slices test expects that no slice states an aspect ratio of its own.
    PixelCalibration calibration = stack.getDefaultPixelCalibration();
    calibration.setPixelWidth(0.125f);
    calibration.setAspectRatio(1.5f);
    stack.setDefaultPixelCalibration(calibration);
    LengthUnit millimetre;
    millimetre.setScale(-3);
    stack.setLengthUnit(millimetre);

    StackSlice* a = addSlice(stack, "a", writeTiff(greyImage(64, 48), leaves + "a.tif"));
    // b lies in another directory than its neighbours, so the images path has to change before b
    // and back again before c.
    StackSlice* b = addSlice(stack, "b", writeTiff(greyImage(32, 24), other + "b.tif"));
    // Put together by hand, because the source is a plane of a TIFF stack, while addSlice is given
    // the name of an image file.
    StackSlice* c = new StackSlice;
    c->setName("c");
    c->setStack(&stack);
    c->setPixelCalibration(stack.getDefaultPixelCalibration());
    ImageSourceTiffStackPlane page;
    page.setTiffStackFilename(writeTiff(greyImage(16, 8), leaves + "pages.tif"));
    // The plane number must reach the file as it is, 2, without a shift to counting from one.
    page.setPlane(2);
    c->setImageSource(page);
    stack.addSlice(c);
    // The slices are placed in three ways: a has an absolute position, c a relative one that
    // differs from the default of 0.75, and b gets none, so that b must come out without a
    // RelPosition statement.
    a->setAbsolutePosition(-1.5f);
    b->setRegistration(Registration(-7, 12, 33.25f));
    b->setAnnotation("second");
    c->setRelativePosition(2.5f);
    PixelCalibration own = c->getPixelCalibration();
    own.setPixelWidth(0.5f);
    c->setPixelCalibration(own);

    // A cap flag has three states: true, false and not set. The models differ in them, so that
    // both the values and the absence of the statements are compared.
    Model* contour = addModel(stack, "Contour", PrimitivePolygon);
    contour->getProperties().setBeginCapFlag(true);
    contour->getItemProperties().setColor(Vector<int>(std::vector<int>{0, 200, 17}));
    Model* vein = addModel(stack, "Vein", PrimitivePolyline);
    vein->getProperties().setRenderingMode(RenderingTriangularSurface);
    vein->getProperties().setSurfaceOpacity(0.5f);
    vein->getProperties().setVertexSmoothing(4);
    vein->getItemProperties().setVertexSymbol(SymbolTetrahedron);
    Model* apex = addModel(stack, "Apex", PrimitivePolypoint);
    apex->getProperties().setEndCapFlag(false);
    apex->getProperties().setQuadMeshHeight(7);
    Model* blade = addModel(stack, "Blade", PrimitiveRegion);
    blade->getItemProperties().setRenderingVisibility(false);

    // The 23 points fill three data lines of seven and leave two points for a fourth. They run
    // from -20,100 at i = 0 to 46,-384 at i = 22, so negative numbers occur in both coordinates.
    Vertices<int> outline(2, 0, 0, 0);
    for (int i = 0; i < 23; ++i) outline.append(point(3 * i - 20, 100 - i * i));
    ModelItem* first = addItem(contour, a, outline);
    // Rendering visibility and vertex symbol stay undefined in these overrides, so one item block
    // is checked for stated and for missing attributes.
    ModelItemProperties overrides;
    overrides.setColor(Vector<int>(std::vector<int>{1, 2, 3}));
    overrides.setPointSize(6.5f);
    overrides.setLineWidth(0.25f);
    overrides.setVertexSymbolFilling(false);
    first->setProperties(overrides);
    first->setTriangulationTag(BeginContourTag);
    addItem(contour, b, vertexSet({{5, 6}, {7, 8}, {9, 1}}))->setTriangulationTag(EndContourTag);
    addItem(vein, c, vertexSet({{0, 0}, {15, 7}}));
    addItem(apex, a, vertexSet({{31, 4}}));
    // An item without vertices must still appear in the description, with a data statement that
    // holds no points.
    addItem(apex, b, Vertices<int>(2, 0, 0, 0));
    RLEItemSet runs;
    // Each row gets row % 5 + 1 neighbouring pixels from column 2 * row and as many from column
    // 300: row 7 gets 14 to 16 and 300 to 302. The groups never meet, since the left one ends at
    // column 82 in the last row. The adds alternate between the two groups, and the test takes the
    // expected runs from the set itself.
    for (int row = 0; row < 40; ++row)
      for (int k = 0; k < row % 5 + 1; ++k) runs.add(row, 2 * row + k), runs.add(row, 300 + k);
    addItem(blade, a, Vertices<int>(2, 0, 0, 0))->setRLEItemSet(runs);

    // The second pose starts from canonicalPose2, and its y rotation is left alone so that it
    // shows up in the file. The stack is set before attach, which has no argument to name it.
    for (int i = 0; i < 2; ++i) {
      Pose* pose = new Pose(i ? Pose::canonicalPose2() : Pose());
      pose->setName(i ? "side" : "top");
      pose->setStack(&stack);
      pose->setXRotation(-30 * i);
      pose->setZRotation(7);
      pose->setXTranslation(11 + i);
      pose->setYTranslation(-5);
      pose->setZoom(250);
      pose->setAmbientLight(1 + i);
      pose->setDiffuseLight(2);
      pose->setSpecularLight(3);
      pose->attach();
    }
  }

  // Writes the description beside the image folders, so that the images paths come out relative,
  // such as leaves/. The checks are EXPECT because GoogleTest's fatal ASSERT needs a function that
  // returns void; after a failure the test goes on with whatever was read.
  Description writeAndRead() {
    const StackIO io;
    EXPECT_TRUE(StackWriter().write(stack, folder.path() + "stack.sdf"));
    std::string error;
    const std::vector<Statement> statements =
        parseStatements(readFile(folder.path() + "stack.sdf"), error);
    EXPECT_EQ(error, "");
    const Description d = describe(statements, error);
    EXPECT_EQ(error, "");
    return d;
  }

  // Declared before the stack and therefore destroyed after it, so the folder outlasts the slices
  // that refer to its files.
  TemporaryFolder folder;
  Stack stack;
};

std::string flag(bool value) { return value ? "true" : "false"; }

// The item attributes that a block states, against the set that it describes.
void expectItemAttributes(const DescribedBlock& block, const ModelItemProperties& p) {
  // Presence is checked apart from the value: an attribute that the set does not define must be
  // missing from the block, since a stated default could not be told from a defined one.
  EXPECT_EQ(block.has(StackIO::ColorKeyword), p.definesColor());
  // definesColor is part of the loop condition, so the colour is not read where none is defined.
  for (int k = 0; p.definesColor() && k < 3; ++k)
    EXPECT_EQ(integerArgument(block.argument(StackIO::ColorKeyword, k)), p.getColor()[k]);
  EXPECT_EQ(block.has(StackIO::FilledInKeyword), p.definesVertexSymbolFilling());
  if (p.definesVertexSymbolFilling()) {
    EXPECT_EQ(block.argument(StackIO::FilledInKeyword), flag(p.getVertexSymbolFilling()));
  }
  EXPECT_EQ(block.has(StackIO::Hidden3DKeyword), p.definesRenderingVisibility());
  if (p.definesRenderingVisibility()) {
    // The keyword states the opposite of the property: blade is not visible, so its block says
    // true.
    EXPECT_EQ(block.argument(StackIO::Hidden3DKeyword), flag(!p.getRenderingVisibility()));
  }
  EXPECT_EQ(block.has(StackIO::PointSizeKeyword), p.definesPointSize());
  if (p.definesPointSize()) {
    EXPECT_EQ(realArgument(block.argument(StackIO::PointSizeKeyword)), p.getPointSize());
  }
  EXPECT_EQ(block.has(StackIO::ThicknessKeyword), p.definesLineWidth());
  if (p.definesLineWidth()) {
    EXPECT_EQ(realArgument(block.argument(StackIO::ThicknessKeyword)), p.getLineWidth());
  }
  EXPECT_EQ(block.has(StackIO::VertexSymbolKeyword), p.definesVertexSymbol());
  if (p.definesVertexSymbol()) {
    EXPECT_EQ(ModelItemProperties::toVertexSymbol(block.argument(StackIO::VertexSymbolKeyword)),
              p.getVertexSymbol());
  }
}

}  // namespace

TEST_F(RoundTrip, Header) {
  const DescribedBlock h = writeAndRead().header;
  EXPECT_EQ(h.argument(StackIO::FileFormatVersionKeyword), "1.05");
  EXPECT_EQ(h.argument(StackIO::StackKeyword), stack.getName());
  EXPECT_EQ(integerArgument(h.argument(StackIO::LengthUnitScaleKeyword)), -3);
  EXPECT_EQ(realArgument(h.argument(StackIO::PixAspectKeyword)), 1.5f);
  EXPECT_EQ(realArgument(h.argument(StackIO::PixWidthKeyword)), 0.125f);
  // In the header this keyword carries the default slice spacing; in a slice block it carries the
  // distance of that slice.
  EXPECT_EQ(realArgument(h.argument(StackIO::RelPositionKeyword)), 0.75f);
  EXPECT_EQ(h.argument(StackIO::LastSegmentedSliceKeyword), "b");
  EXPECT_EQ(h.argument(StackIO::LastRegisteredSliceKeyword), "a");
  EXPECT_EQ(StackIO::importString(h.argument(StackIO::AnnotationKeyword)), stack.getAnnotation());
  EXPECT_EQ(h.argument(StackIO::AbsoluteImagesPathPolicyKeyword), "false");
  EXPECT_EQ(h.argument(StackIO::InvertZAxisKeyword), "true");
  // The checks above cover one statement each, eleven in all, so the count shows that the header
  // holds nothing else.
  EXPECT_EQ(h.statements.size(), 11u);
}

TEST_F(RoundTrip, Slices) {
  const Description d = writeAndRead();
  ASSERT_EQ(d.slices.size(), 3u);
  const char* paths[] = {"leaves/", "other/", "leaves/"};
  const char* files[] = {"a.tif", "b.tif", "pages.tif"};
  for (int i = 0; i < 3; ++i) {
    const DescribedBlock& s = d.slices[i];
    const StackSlice& slice = *stack.getSlice(i);
    EXPECT_EQ(s.imagesPath, paths[i]);
    const StackIO::Keyword opening = i < 2 ? StackIO::SliceKeyword : StackIO::StackSliceKeyword;
    EXPECT_EQ(s.argument(opening, 0), slice.getName());
    EXPECT_EQ(s.argument(opening, 1), files[i]);
    // Size 1 is the height and size 2 the width: slice a, made as 64 by 48, gives 48 and 64.
    EXPECT_EQ(integerArgument(s.argument(StackIO::SliceSize1Keyword)),
              slice.getImageSource().getSize1());
    EXPECT_EQ(integerArgument(s.argument(StackIO::SliceSize2Keyword)),
              slice.getImageSource().getSize2());
    const Registration& r = slice.getRegistration();
    EXPECT_EQ(s.has(StackIO::RotateKeyword), r.getRotationAngle() != 0);
    // One component other than zero is enough for the statement, which then carries both.
    EXPECT_EQ(s.has(StackIO::ShiftKeyword), r.getHorShift() != 0 || r.getVerShift() != 0);
    EXPECT_EQ(s.has(StackIO::AnnotationKeyword), !slice.getAnnotation().empty());
    EXPECT_EQ(s.has(StackIO::PixAspectKeyword), false);
  }
  EXPECT_EQ(integerArgument(d.slices[2].argument(StackIO::StackSliceKeyword, 2)), 2);
  EXPECT_EQ(realArgument(d.slices[0].argument(StackIO::PositionKeyword)), -1.5f);
  EXPECT_FALSE(d.slices[1].has(StackIO::RelPositionKeyword));
  EXPECT_EQ(realArgument(d.slices[2].argument(StackIO::RelPositionKeyword)), 2.5f);
  EXPECT_EQ(realArgument(d.slices[2].argument(StackIO::PixWidthKeyword)), 0.5f);
  EXPECT_EQ(realArgument(d.slices[1].argument(StackIO::RotateKeyword)), 33.25f);
  EXPECT_EQ(d.slices[1].arguments(StackIO::ShiftKeyword), (std::vector<std::string>{"-7", "12"}));
  EXPECT_EQ(d.slices[1].argument(StackIO::AnnotationKeyword), "second");
}

TEST_F(RoundTrip, ModelsAndItems) {
  const Description d = writeAndRead();
  // Asserted and not just expected, because the loop indexes the description with the numbers of
  // the stack.
  ASSERT_EQ(int(d.models.size()), stack.getNumModels());
  for (int m = 0; m < stack.getNumModels(); ++m) {
    const Model& model = *stack.getModel(m);
    const DescribedBlock& b = d.models[m].block;
    const ModelProperties& p = model.getProperties();
    EXPECT_EQ(b.argument(StackIO::ModelKeyword), model.getName());
    EXPECT_EQ(realArgument(b.argument(StackIO::BrilliancyKeyword)), p.getSurfaceShininess());
    EXPECT_EQ(b.argument(StackIO::EcoRenderingKeyword), flag(p.getEconomicRendering()));
    EXPECT_EQ(ModelProperties::toPrimitive(b.argument(StackIO::PrimitiveKeyword)), p.getGeometry());
    EXPECT_EQ(ModelProperties::toRenderingMode(b.argument(StackIO::RenderingModeKeyword)),
              p.getRenderingMode());
    EXPECT_EQ(integerArgument(b.argument(StackIO::ResamplingKeyword, 0)), p.getQuadMeshWidth());
    EXPECT_EQ(integerArgument(b.argument(StackIO::ResamplingKeyword, 1)), p.getQuadMeshHeight());
    EXPECT_EQ(integerArgument(b.argument(StackIO::MeshVertexSmoothingKeyword)),
              p.getVertexSmoothing());
    EXPECT_EQ(integerArgument(b.argument(StackIO::MeshNormalSmoothingKeyword)),
              p.getNormalSmoothing());
    // Despite the keyword, the value is the opacity as it stands and not its complement.
    EXPECT_EQ(realArgument(b.argument(StackIO::TransparencyKeyword)), p.getSurfaceOpacity());
    EXPECT_EQ(b.has(StackIO::BeginCapKeyword), p.hasBeginCapFlag());
    if (p.hasBeginCapFlag()) {
      EXPECT_EQ(b.argument(StackIO::BeginCapKeyword), flag(p.getBeginCapFlag()));
    }
    EXPECT_EQ(b.has(StackIO::EndCapKeyword), p.hasEndCapFlag());
    if (p.hasEndCapFlag()) {
      EXPECT_EQ(b.argument(StackIO::EndCapKeyword), flag(p.getEndCapFlag()));
    }
    expectItemAttributes(b, model.getItemProperties());

    ASSERT_EQ(int(d.models[m].items.size()), model.getNumItems());
    for (int i = 0; i < model.getNumItems(); ++i) {
      const ModelItem& item = *model.getItem(i);
      // Items are matched by position. This works because each item here has a slice; the writer
      // leaves out items without one, which would move the later ones up.
      const DescribedBlock& it = d.models[m].items[i];
      EXPECT_EQ(it.arguments(StackIO::ModelItemKeyword),
                (std::vector<std::string>{model.getName(), item.getSlice()->getName()}));
      expectItemAttributes(it, item.getProperties());
      const int tag = item.getTriangulationTag();
      EXPECT_EQ(it.has(StackIO::TriangulationTagKeyword), tag != NoContourTag);
      if (tag != NoContourTag) {
        EXPECT_EQ(it.argument(StackIO::TriangulationTagKeyword),
                  tag == BeginContourTag ? "Begin" : "End");
      }
      // One entry for each vertex or run. at() throws if the statement is missing, so the empty
      // item of Apex needs its data statement too.
      const std::vector<std::vector<int>>& data =
          it.statements.at(StackIO::ModelItemDataKeyword).data;
      if (p.getGeometry() == PrimitiveRegion) {
        const RLEItemSet& runs = item.getRLEItemSet();
        ASSERT_EQ(int(data.size()), runs.numItems());
        for (int r = 0; r < runs.numItems(); ++r) {
          const RLEItem run = runs.getItem(r);
          EXPECT_EQ(data[r],
                    (std::vector<int>{run.getOrigin()[0], run.getOrigin()[1], run.getLength()}));
        }
      } else {
        const Vertices<int>& v = item.getVertices();
        ASSERT_EQ(int(data.size()), v.getNumVertices());
        for (int k = 0; k < v.getNumVertices(); ++k)
          EXPECT_EQ(data[k], (std::vector<int>{v[k][0], v[k][1]}));
      }
    }
  }
}

TEST_F(RoundTrip, Poses) {
  const Description d = writeAndRead();
  ASSERT_EQ(int(d.poses.size()), stack.getNumPoses());
  for (int i = 0; i < stack.getNumPoses(); ++i) {
    const Pose& pose = *stack.getPose(i);
    const DescribedBlock& b = d.poses[i];
    EXPECT_EQ(b.argument(StackIO::PoseKeyword), pose.getName());
    const std::vector<std::string> rotation = {std::to_string(pose.getXRotation()),
                                               std::to_string(pose.getYRotation()),
                                               std::to_string(pose.getZRotation())};
    EXPECT_EQ(b.arguments(StackIO::PoseRotationKeyword), rotation);
    EXPECT_EQ(b.arguments(StackIO::PoseShiftKeyword),
              (std::vector<std::string>{std::to_string(pose.getXTranslation()),
                                        std::to_string(pose.getYTranslation())}));
    EXPECT_EQ(integerArgument(b.argument(StackIO::PoseZoomKeyword)), pose.getZoom());
    EXPECT_EQ(integerArgument(b.argument(StackIO::AmbientLightKeyword)), pose.getAmbientLight());
    EXPECT_EQ(integerArgument(b.argument(StackIO::DiffuseLightKeyword)), pose.getDiffuseLight());
    EXPECT_EQ(integerArgument(b.argument(StackIO::SpecularLightKeyword)), pose.getSpecularLight());
  }
  // The loop compares the file with the getters of the pose. These fixed numbers also pin what the
  // pose holds: -30 * 1 for x, 90 from canonicalPose2 and 7 for z.
  EXPECT_EQ(d.poses[1].arguments(StackIO::PoseRotationKeyword),
            (std::vector<std::string>{"-30", "90", "7"}));
}
