/*
 * Checks the filling of voxel volumes from a stack, either with the pixels of its slices or with
 * the model numbers at item vertices. Slices writes one image file per slice under a common
 * default calibration and spacing. The grey images have computable pixels, so each voxel can be
 * traced to its source. The two kinds of volume order their axes differently: image volumes are
 * indexed (row, column, slice), model masks (x, y, slice).
 */
#include "stack/stacktovolume.h"

#include "imaging/voxelcalibration.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stack.h"
#include "stack/stackslice.h"
#include "tests/common/testing.h"
#include "tests/stack/stack_testing.h"

namespace {

// A stack with a default calibration and spacing, and slices each on an image of its own.
struct Slices {
  // The defaults are set here, before any slice is added, because each slice is given the stack's
  // default calibration when it is made.
  explicit Slices(float pixelWidth = 1, float pixelHeight = 1, float spacing = 0) {
    PixelCalibration calibration = stack.getDefaultPixelCalibration();
    calibration.setPixelWidth(pixelWidth);
    calibration.setPixelHeight(pixelHeight);
    stack.setDefaultPixelCalibration(calibration);
    stack.setDefaultSliceSpacing(spacing);
  }
  // The current slice count makes name and file unique: s0, s1 and so on.
  StackSlice* add(const Image& image) {
    const std::string name = "s" + std::to_string(stack.getNumSlices());
    return addSlice(stack, name, writeTiff(image, folder.path() + name + ".tif"));
  }
  TemporaryFolder folder;
  Stack stack;
};

}  // namespace

TEST(StackToVolume, GreySlicesBecomePlanes) {
  Slices s;
  for (int i = 0; i < 3; ++i) s.add(greyImage(200, 100, 50 * i));
  VoxelMatrix<float> volume;
  VoxelCalibration calibration;
  calibration.setVoxelDepth(9);
  volume.setVoxelCalibration(calibration);
  stackToVolume(s.stack, volume, GrayContent);
  ASSERT_EQ(volume.getSize1(), 100);
  ASSERT_EQ(volume.getSize2(), 200);
  ASSERT_EQ(volume.getSize3(), 3);
  for (int k = 0; k < 3; ++k)
    for (int y = 0; y < 100; y += 7)
      for (int x = 0; x < 200; x += 13)
        ASSERT_EQ(volume(y, x, k), float((x + 3 * y + 50 * k) % 256)) << x << " " << y << " " << k;
  // Filling the volume leaves the calibration it already had.
  EXPECT_EQ(volume.getVoxelCalibration().getVoxelDepth(), 9.0f);
}

TEST(StackToVolume, SlicesAreLoadedAtTheirCorrectedSize) {
  Slices s;
  PixelCalibration tall;
  tall.setAspectRatio(0.5f);
  // An aspect ratio of 0.5 halves the ten rows to five and keeps the 20 columns.
  for (int i = 0; i < 2; ++i) s.add(greyImage(20, 10, i))->setPixelCalibration(tall);
  VoxelMatrix<float> volume;
  stackToVolume(s.stack, volume, GrayContent);
  ASSERT_EQ(volume.getSize1(), 5);
  ASSERT_EQ(volume.getSize2(), 20);
  // Row y of a plane is row 2 y of its image.
  for (int k = 0; k < 2; ++k)
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 20; ++x) EXPECT_EQ(volume(y, x, k), float(x + 6 * y + k));
}

TEST(StackToVolume, ChannelsOfAColourSlice) {
  Slices s;
  s.add(colourImage(4, 3, 10, 21, 200));
  struct Case {
    ImageColorContent content;
    double value;
  };
  // Grey is the mean of the channels, 231 / 3 = 77. Full colour and no content have no single
  // channel to give, and fill the volume with 0.
  const Case cases[] = {{GrayContent, (10 + 21 + 200) / 3},
                        {RedOnlyContent, 10},
                        {GreenOnlyContent, 21},
                        {BlueOnlyContent, 200},
                        {FullColorContent, 0},
                        {NoContent, 0}};
  for (const Case& c : cases) {
    // The volume starts with another shape and a value in it, to show that it is resized to 3 x 4
    // x 1 and overwritten.
    VoxelMatrix<double> volume(2, 2, 2);
    volume(0, 0, 0) = 77;
    stackToVolume(s.stack, volume, c.content);
    ASSERT_EQ(volume.getSize3(), 1);
    ASSERT_EQ(volume.getSize1(), 3);
    EXPECT_EQ(volume(2, 3, 0), c.value) << c.content;
    EXPECT_EQ(volume(0, 0, 0), c.value) << c.content;
  }
}

TEST(StackToVolume, ToVoxelMatrixCalibratesByTheStackDefaults) {
  Slices s(0.25f, 0.5f, 3);
  s.add(greyImage(5, 4));
  // The position of 100 has no effect on the voxel depth, which is the default spacing of 3.
  s.add(greyImage(5, 4, 1))->setAbsolutePosition(100);
  const VoxelMatrix<int> volume = s.stack.toVoxelMatrix<int>(GrayContent);
  EXPECT_EQ(volume.getSize3(), 2);
  EXPECT_EQ(volume(3, 4, 1), 4 + 9 + 1);
  const VoxelCalibration& c = volume.getVoxelCalibration();
  EXPECT_EQ(c.getVoxelWidth(), 0.25f);
  EXPECT_EQ(c.getVoxelHeight(), 0.5f);
  EXPECT_EQ(c.getVoxelDepth(), 3.0f);
  EXPECT_EQ(c.getLengthUnit().getScale(), -6);
  // A grey image has the same value in each channel, so red only reads the grey value 1 + 3.
  EXPECT_EQ(s.stack.toVoxelMatrix<long double>(RedOnlyContent)(1, 1, 0), 1 + 3);
}

TEST(StackToVolume, SlicesOfAnotherSizeAreRefusedBeforeAnyPlaneIsFilled) {
  Slices s;
  s.add(greyImage(5, 4));
  s.add(greyImage(5, 4));
  s.add(greyImage(6, 4));
  VoxelMatrix<float> volume(1, 1, 1);
  expectError<SizeError>(
      [&] { stackToVolume(s.stack, volume, GrayContent); },
      "Slice \"s2\" differs in size from the first slice",
      "void stackToVolume(const Stack&,VoxelMatrix<T>&,const ImageColorContent&)");
  // The sizes of all slices are compared before the volume is resized, so a refusal leaves the
  // caller's volume as it was.
  EXPECT_EQ(volume.getSize1(), 1);
}

TEST(StackToVolume, AStackWithoutSlicesGivesAnEmptyVolume) {
  const Stack stack;
  VoxelMatrix<double> volume(2, 2, 2);
  stackToVolume(stack, volume, GrayContent);
  // The old 2 x 2 x 2 content does not survive: no slices means no planes.
  EXPECT_EQ(volume.getSize3(), 0);
  StackSlice* blank = new StackSlice;
  Stack withoutSource;
  withoutSource.addSlice(blank);
  expectError<ProgramError>([&] { stackToVolume(withoutSource, volume, GrayContent); },
                            "This slice has no image source",
                            "const ImageSource& Slice::getImageSource() const");
}

// Models are numbered from 1 in stack order, and only vertices are marked, not the outline or
// interior between them. An item on a slice outside the stack and an item without vertices leave
// no mark.
TEST(ModelMasks, VerticesOfEachModelWithItsNumber) {
  Slices s(2, 3, 5);
  StackSlice* first = s.add(greyImage(6, 4));
  StackSlice* second = s.add(greyImage(6, 4));
  Model* polygon = addModel(s.stack, "", PrimitivePolygon);
  Model* points = addModel(s.stack, "", PrimitivePolypoint);
  addItem(polygon, first, vertexSet({{0, 0}, {5, 0}, {5, 3}, {0, 3}}));
  // The last three vertices lie outside the 6 x 4 image, at x = 6, x = -1 and y = 4, and are
  // skipped.
  addItem(points, second, vertexSet({{2, 1}, {5, 3}, {6, 1}, {-1, 2}, {1, 4}}));
  addItem(points, first, vertexSet({{5, 3}}));
  StackSlice elsewhere;
  addItem(points, &elsewhere, vertexSet({{1, 1}}));
  Model* region = addModel(s.stack, "", PrimitiveRegion);
  addItem(region, first, Vertices<int>(2, 0, 0, 0));
  VoxelMatrix<int> mask;
  s.stack.writeModelMasks(mask);
  ASSERT_EQ(mask.getSize1(), 6);
  ASSERT_EQ(mask.getSize2(), 4);
  ASSERT_EQ(mask.getSize3(), 2);
  int expected[2][6][4] = {};
  expected[0][0][0] = expected[0][5][0] = expected[0][0][3] = 1;
  // Both models have a vertex at (5, 3) on the first slice; the later model's number stays.
  expected[0][5][3] = 2;
  expected[1][2][1] = expected[1][5][3] = 2;
  for (int k = 0; k < 2; ++k)
    for (int x = 0; x < 6; ++x)
      for (int y = 0; y < 4; ++y) EXPECT_EQ(mask(x, y, k), expected[k][x][y]) << x << y << k;
  const VoxelCalibration& c = mask.getVoxelCalibration();
  // The first index runs along x, so the voxel height takes the pixel width of 2 and the voxel
  // width the pixel height of 3.
  EXPECT_EQ(c.getVoxelHeight(), 2.0f);
  EXPECT_EQ(c.getVoxelWidth(), 3.0f);
  EXPECT_EQ(c.getVoxelDepth(), 5.0f);
}
