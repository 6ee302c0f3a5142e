// The slice openings of the mosaic and voxel plane sources: written, read back with the
// statement reader, turned back into sources from the description's paths and read as the
// originals are; and the sources that the description cannot name.
#include <filesystem>
#include <functional>

#include "imaging/imagereader.h"
#include "imaging/imagesourcefilemosaic.h"
#include "imaging/imagesourcevoxelmatrixfileplane.h"
#include "imaging/imagesourcevoxelmatrixplane.h"
#include "imaging/voxelmatrix.h"
#include "stack/stack.h"
#include "stack/stackslice.h"
#include "stack/stackwriter.h"
#include "tests/common/testing.h"
#include "tests/stack/stack_testing.h"
#include "tests/stack/statementparser.h"

namespace {

// A slice on the source, added at the end of the stack.
StackSlice* addSourceSlice(Stack& stack, const std::string& name, const ImageSource& source) {
  StackSlice* slice = new StackSlice;
  slice->setName(name);
  slice->setStack(&stack);
  slice->setImageSource(source);
  slice->setPixelCalibration(stack.getDefaultPixelCalibration());
  stack.addSlice(slice);
  return slice;
}

// The description written and read back, or an empty one with refused set.
struct Written {
  bool refused = false;
  std::vector<Statement> statements;
  Description description;
};

Written writeAndRead(const Stack& stack, const std::string& filename) {
  Written w;
  StackWriter writer;
  if (!writer.write(stack, filename)) {
    w.refused = true;
    return w;
  }
  std::string error;
  w.statements = parseStatements(readFile(filename), error);
  EXPECT_EQ(error, "");
  w.description = describe(w.statements, error);
  EXPECT_EQ(error, "");
  return w;
}

// The statements of the slice block that the given slice statement opens.
std::vector<Statement> blockOf(const std::vector<Statement>& statements, std::size_t opening) {
  std::vector<Statement> block;
  for (std::size_t i = opening; i < statements.size(); ++i) {
    const StackIO::Keyword k = statements[i].keyword;
    if (i > opening && (k == StackIO::SliceKeyword || k == StackIO::StackSliceKeyword ||
                        k == StackIO::ImagesPathKeyword || k == StackIO::ModelKeyword))
      break;
    block.push_back(statements[i]);
  }
  return block;
}

std::size_t indexOf(const std::vector<Statement>& statements, StackIO::Keyword k, int nth = 0) {
  for (std::size_t i = 0; i < statements.size(); ++i)
    if (statements[i].keyword == k && nth-- == 0) return i;
  return statements.size();
}

// The picture of a source.
Image pictureOf(const ImageSource& source) {
  Image image;
  ImageReader().read(image, source);
  return image;
}

bool samePictures(const Image& a, const Image& b) {
  return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight() &&
         a.getDepth() == b.getDepth() &&
         std::equal(a.getData(), a.getData() + a.dataLength(), b.getData());
}

// A volume whose voxel (i, j, k) is i + 2 j + 10 k.
VoxelMatrix<float> rampVolume(int rows, int columns, int planes) {
  VoxelMatrix<float> volume(rows, columns, planes);
  for (int k = 0; k < planes; ++k)
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < columns; ++j) volume(i, j, k) = float(i + 2 * j + 10 * k);
  return volume;
}

}  // namespace

// A 2 x 3 grid with one empty cell: the row and column of every other tile, its base name bare,
// and the grid read back from the paths of the description equals the original.
TEST(StackWriterSources, MosaicsRoundTripTileByTile) {
  TemporaryFolder folder;
  const std::string tiles = folder.subfolder("tiles");
  const int heights[] = {4, 6}, widths[] = {3, 5, 2};
  ImageSourceFileMosaic mosaic(2, 3);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) {
      if (r == 0 && c == 1) continue;
      const std::string name = "t" + std::to_string(r) + std::to_string(c) + ".tif";
      mosaic.setFilename(r, c, writeTiff(greyImage(widths[c], heights[r], 40 * r + c),
                                         tiles + name));
    }
  Stack stack;
  addSourceSlice(stack, "grid", mosaic);
  const Written w = writeAndRead(stack, folder.path() + "m.sdf");
  ASSERT_FALSE(w.refused);
  ASSERT_EQ(w.description.slices.size(), 1u);
  const DescribedBlock& slice = w.description.slices[0];
  EXPECT_EQ(slice.imagesPath, "tiles/");
  EXPECT_EQ(slice.arguments(StackIO::SliceKeyword), (std::vector<std::string>{"grid", "2", "3"}));
  EXPECT_EQ(slice.statements.at(StackIO::SliceKeyword).quoted,
            (std::vector<bool>{true, false, false}));
  EXPECT_EQ(slice.argument(StackIO::SliceSize1Keyword), "10");
  EXPECT_EQ(slice.argument(StackIO::SliceSize2Keyword), "10");

  const std::vector<Statement> block =
      blockOf(w.statements, indexOf(w.statements, StackIO::SliceKeyword));
  std::vector<std::vector<std::string>> images;
  for (const Statement& s : block)
    if (s.keyword == StackIO::ImageKeyword) {
      images.push_back(s.arguments);
      EXPECT_EQ(s.quoted, (std::vector<bool>{false, false, false}));
    }
  EXPECT_EQ(images, (std::vector<std::vector<std::string>>{{"1", "1", "t00.tif"},
                                                           {"1", "3", "t02.tif"},
                                                           {"2", "1", "t10.tif"},
                                                           {"2", "2", "t11.tif"},
                                                           {"2", "3", "t12.tif"}}));
  ImageSourceFileMosaic back(integerArgument(slice.argument(StackIO::SliceKeyword, 1)),
                             integerArgument(slice.argument(StackIO::SliceKeyword, 2)));
  for (const auto& image : images)
    back.setFilename(integerArgument(image[0]) - 1, integerArgument(image[1]) - 1,
                     folder.path() + slice.imagesPath + image[2]);
  EXPECT_TRUE(samePictures(pictureOf(back), pictureOf(mosaic)));
}

// The tiles' directory is written as any image directory is, also after a slice elsewhere.
TEST(StackWriterSources, MosaicTilesAreFoundWhereTheirDirectoryIs) {
  TemporaryFolder folder;
  const std::string other = folder.subfolder("other");
  ImageSourceFileMosaic mosaic(1, 2);
  mosaic.setFilename(0, 0, writeTiff(greyImage(3, 2), folder.path() + "a.tif"));
  mosaic.setFilename(0, 1, writeTiff(greyImage(4, 2), folder.path() + "b.tif"));
  Stack stack;
  addSlice(stack, "first", writeTiff(greyImage(5, 5), other + "first.tif"));
  addSourceSlice(stack, "grid", mosaic);
  const Written w = writeAndRead(stack, folder.path() + "m.sdf");
  ASSERT_EQ(w.description.slices.size(), 2u);
  EXPECT_EQ(w.description.slices[0].imagesPath, "other/");
  EXPECT_EQ(w.description.slices[1].imagesPath, "");
  EXPECT_EQ(indexOf(w.statements, StackIO::ImagesPathKeyword, 1) + 1,
            indexOf(w.statements, StackIO::SliceKeyword, 1));
}

// Kind 2: the stack's images path names the volume's file; kind 3: the voxel matrix file. Both
// read back as sources of the same plane of the same file.
TEST(StackWriterSources, VoxelPlanesRoundTripWithTheirFileAndPlane) {
  TemporaryFolder folder;
  const std::string volumes = folder.subfolder("volumes");
  VoxelMatrix<float> volume = rampVolume(4, 6, 3);
  volume.save(volumes + "leaf.vm", true);
  Stack stack;
  stack.setImagesPath(volumes + "leaf.vm");
  ImageSourceVoxelMatrixPlane inMemory;
  inMemory.setVoxelMatrix(volume);
  inMemory.setPlane(1);
  ImageSourceVoxelMatrixFilePlane onDisk;
  onDisk.setVoxelMatrixFilename(volumes + "leaf.vm");
  onDisk.setPlane(2);
  addSourceSlice(stack, "memory", inMemory);
  addSourceSlice(stack, "file", onDisk);
  const Written w = writeAndRead(stack, folder.path() + "v.sdf");
  ASSERT_FALSE(w.refused);
  ASSERT_EQ(w.description.slices.size(), 2u);
  const int planes[] = {1, 2};
  for (int i = 0; i < 2; ++i) {
    const DescribedBlock& slice = w.description.slices[i];
    EXPECT_EQ(slice.imagesPath, "volumes/");
    EXPECT_EQ(slice.arguments(StackIO::StackSliceKeyword),
              (std::vector<std::string>{i ? "file" : "memory", "leaf.vm",
                                        std::to_string(planes[i])}));
    EXPECT_EQ(slice.statements.at(StackIO::StackSliceKeyword).quoted,
              (std::vector<bool>{true, true, false}));
    EXPECT_EQ(slice.argument(StackIO::SliceSize1Keyword), "4");
    EXPECT_EQ(slice.argument(StackIO::SliceSize2Keyword), "6");
    ImageSourceVoxelMatrixFilePlane back;
    back.setVoxelMatrixFilename(folder.path() + slice.imagesPath +
                                slice.argument(StackIO::StackSliceKeyword, 1));
    back.setPlane(integerArgument(slice.argument(StackIO::StackSliceKeyword, 2)));
    ImageSourceVoxelMatrixFilePlane original = onDisk;
    original.setPlane(planes[i]);
    EXPECT_TRUE(samePictures(pictureOf(back), pictureOf(original))) << i;
  }
  EXPECT_EQ(indexOf(w.statements, StackIO::ImagesPathKeyword, 1), w.statements.size())
      << "one ImagesPath for both";
}

// Each refusal leaves no file: bare tile names that would not stay one word, tiles in two
// directories, planes outside their volume, and a volume in memory whose file the images path
// does not name.
TEST(StackWriterSources, SourcesTheDescriptionCannotNameAreRefused) {
  TemporaryFolder folder;
  const std::string other = folder.subfolder("other");
  VoxelMatrix<float> volume = rampVolume(2, 3, 2);
  volume.save(folder.path() + "vol.vm", true);
  const auto mosaicOf = [&](std::vector<std::string> files) {
    ImageSourceFileMosaic mosaic(1, int(files.size()));
    for (std::size_t c = 0; c < files.size(); ++c)
      mosaic.setFilename(0, int(c), writeTiff(greyImage(2, 2), files[c]));
    return std::unique_ptr<ImageSource>(mosaic.clone());
  };
  const auto inMemory = [&](int plane) {
    ImageSourceVoxelMatrixPlane source;
    source.setVoxelMatrix(volume);
    source.setPlane(plane);
    return std::unique_ptr<ImageSource>(source.clone());
  };
  const auto onDisk = [&](int plane) {
    ImageSourceVoxelMatrixFilePlane source;
    source.setVoxelMatrixFilename(folder.path() + "vol.vm");
    source.setPlane(plane);
    return std::unique_ptr<ImageSource>(source.clone());
  };
  const std::string path = folder.path();
  struct Case {
    const char* what;
    std::function<std::unique_ptr<ImageSource>()> source;
    std::string imagesPath;
  } cases[] = {
      {"a blank in a tile name", [&] { return mosaicOf({path + "a b.tif"}); }, ""},
      {"a tab in a tile name", [&] { return mosaicOf({path + "a\tb.tif"}); }, ""},
      {"a semicolon in a tile name", [&] { return mosaicOf({path + "a;b.tif"}); }, ""},
      {"a double quote in a tile name", [&] { return mosaicOf({path + "a\"b.tif"}); }, ""},
      {"tiles in two directories",
       [&] { return mosaicOf({path + "x.tif", other + "y.tif"}); }, ""},
      {"an in-memory plane below the volume", [&] { return inMemory(-1); }, path + "vol.vm"},
      {"an in-memory plane beyond the volume", [&] { return inMemory(2); }, path + "vol.vm"},
      {"an in-memory plane without images path", [&] { return inMemory(0); }, ""},
      {"an in-memory plane under the root path", [&] { return inMemory(0); }, "/"},
      {"a file plane below the volume", [&] { return onDisk(-1); }, ""},
      {"a file plane beyond the volume", [&] { return onDisk(2); }, ""},
      {"a file plane without file", [] {
         return std::unique_ptr<ImageSource>(ImageSourceVoxelMatrixFilePlane().clone());
       }, ""},
  };
  for (const Case& c : cases) {
    Stack stack;
    stack.setImagesPath(c.imagesPath);
    addSlice(stack, "plain", writeTiff(greyImage(2, 2), path + "plain.tif"));
    addSourceSlice(stack, "odd", *c.source());
    EXPECT_FALSE(StackWriter().write(stack, path + "refused.sdf")) << c.what;
    EXPECT_FALSE(std::filesystem::exists(path + "refused.sdf")) << c.what;
    std::filesystem::remove(path + "refused.sdf");
  }
  // The same grid with plain names is described.
  Stack stack;
  addSourceSlice(stack, "grid", *mosaicOf({path + "x.tif", path + "y.tif"}));
  EXPECT_TRUE(StackWriter().write(stack, path + "described.sdf"));
}
