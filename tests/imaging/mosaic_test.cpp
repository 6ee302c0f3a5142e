/*
 * Checks two ways of describing a picture cut into tiles: one grid is given whole file names, the
 * other takes a directory and a name per cell. Both helpers lay the same three tiles into a 2 by 2
 * grid, and reading either one must give the bytes of grid.raw. A grid gets its size first, then
 * its tiles one by one, and each new tile has to agree with those already placed. The remaining
 * cases cover refused tiles, a canceled read, palettes, copies and files that vanish between
 * header and pixels.
 */
#include <filesystem>
#include <memory>

#include "core/filereaderror.h"
#include "core/rangeerror.h"
#include "core/sizeerror.h"
#include "core/valueerror.h"
#include "imaging/colormaperror.h"
#include "imaging/deptherror.h"
#include "imaging/imagemosaic.h"
#include "imaging/imagereader.h"
#include "imaging/imagesourcefilemosaic.h"
#include "tests/common/testing.h"
#include "tests/common/vector_testing.h"
#include "tests/imaging/image_testing.h"
#include "tests/imaging/volume_testing.h"

using namespace volumetest;

namespace {

// These texts are matched against the place an error reports, and sourceWhere also ends the
// expected call stack further down, so they must follow the library's wording exactly.
const char* const sourceWhere = "void ImageSourceFileMosaic::setFilename(...)";
const char* const mosaicWhere = "void ImageMosaic::setItemFileName(...)";
const std::string tiles = fixture("mosaic");

std::string tile(const std::string& name) { return tiles + "/" + name + ".tif"; }

// The vector is as long as the image data, so comparing two results checks the amount of data as
// well as its content.
std::vector<uint8_t> bytesOf(const Image& image) {
  return std::vector<uint8_t>(image.getData(), image.getData() + image.dataLength());
}

// Two rows (5 and 3 high) and two columns (4 and 6 wide), cell (1, 0) empty.
ImageSourceFileMosaic sourceGrid() {
  // Each row and column holds at least one tile, so the empty cell still has a size: 3 high from
  // t11 and 4 wide from t00.
  ImageSourceFileMosaic mosaic(2, 2);
  mosaic.setFilename(0, 0, tile("t00"));
  mosaic.setFilename(0, 1, tile("t01"));
  mosaic.setFilename(1, 1, tile("t11"));
  return mosaic;
}

// Unlike tile(), the names here carry their extension and the directory goes in separately, so the
// mosaic has to join the two itself.
ImageMosaic itemGrid(const std::string& path) {
  ImageMosaic mosaic(2, 2);
  mosaic.setItemFilename(0, 0, "t00.tif", path);
  mosaic.setItemFilename(0, 1, "t01.tif", path);
  mosaic.setItemFilename(1, 1, "t11.tif", path);
  return mosaic;
}

}  // namespace

TEST(FileMosaicSource, AssemblesTheTilesAsNumpyBlocksWithZerosInEmptyCells) {
  ImageSourceFileMosaic empty(2, 2);
  EXPECT_FALSE(empty.isDefined());
  EXPECT_EQ(empty.getDepth(), 0);
  EXPECT_EQ(empty.getColormap(), nullptr);
  ImageSourceFileMosaic mosaic = sourceGrid();
  EXPECT_TRUE(mosaic.isDefined());
  EXPECT_EQ(mosaic.getType(), 1);
  // The sizes are sums over the grid: 5 + 3 rows and 4 + 6 columns.
  EXPECT_EQ(mosaic.getSize1(), 8);
  EXPECT_EQ(mosaic.getSize2(), 10);
  EXPECT_EQ(mosaic.getDepth(), 8);
  EXPECT_EQ(valuesOf(mosaic.rowHeights()), (std::vector<int>{5, 3}));
  EXPECT_EQ(valuesOf(mosaic.colWidths()), (std::vector<int>{4, 6}));
  EXPECT_EQ(mosaic.getFilename(0, 1), tile("t01"));
  EXPECT_EQ(mosaic.getFilename(1, 0), "");
  // Row 2 lies outside the grid, yet reading its name gives an empty string, just as for an empty
  // cell. Setting a name there throws instead.
  EXPECT_EQ(mosaic.getFilename(2, 0), "");
  // The clone is read after the original has been cleared, so it must not depend on the original's
  // tiles.
  const std::unique_ptr<ImageSource> clone(mosaic.clone());
  mosaic.clear();
  EXPECT_FALSE(mosaic.isDefined());
  ImageReader reader;
  ProgressLog log(reader);
  Image image;
  reader.read(image, *clone);
  EXPECT_EQ(image.getWidth(), 10);
  EXPECT_EQ(image.getHeight(), 8);
  EXPECT_EQ(bytesOf(image), fileBytes(tiles + "/grid.raw"));
  // Just the outermost events are compared here; the steps of a tile's own read are spelled out in
  // the test of a canceled read.
  EXPECT_EQ(log.events.front(), "started");
  EXPECT_EQ(log.events.back(), "finished");
}

TEST(FileMosaicSource, RefusesTilesThatDoNotFitWithoutChangingTheGrid) {
  ImageSourceFileMosaic mosaic(2, 2);
  mosaic.setFilename(0, 0, tile("t00"));
  // The tile would fit its cell exactly, so the occupied position is the sole ground for refusal.
  expectError<ValueError>([&] { mosaic.setFilename(0, 0, tile("t00")); }, "Mosaic position already set", sourceWhere);
  expectError<DepthError>([&] { mosaic.setFilename(0, 1, tile("rgb")); }, "Incompatible image depths", sourceWhere);
  expectError<ColormapError>([&] { mosaic.setFilename(0, 1, tile("palette")); }, "Incompatible colormaps",
                             sourceWhere);
  // Column 1 has no tile yet and so no width to clash with; what the tile breaks is the height of
  // 5 that t00 gave row 0.
  expectError<SizeError>([&] { mosaic.setFilename(0, 1, tile("h4")); }, "Incompatible image dimensions", sourceWhere);
  // Refused for its column's width, a tile leaves its empty row's height alone.
  expectError<SizeError>([&] { mosaic.setFilename(1, 0, tile("w5")); }, "Incompatible image dimensions", sourceWhere);
  EXPECT_EQ(valuesOf(mosaic.rowHeights()), (std::vector<int>{5, 0}));
  // Row 1 takes its height of 3 from this tile, which a height left behind by the refused one
  // could have blocked.
  mosaic.setFilename(1, 1, tile("t11"));
  EXPECT_EQ(valuesOf(mosaic.rowHeights()), (std::vector<int>{5, 3}));
  // Valid indices are 0 and 1, so each pair steps just outside one bound, below or above, for rows
  // and for columns.
  for (const auto& [row, col] : std::vector<std::pair<int, int>>{{-1, 0}, {2, 0}, {0, 2}, {0, -1}})
    expectError<RangeError>([&] { mosaic.setFilename(row, col, tile("t00")); }, "Mosaic position out of range",
                            sourceWhere);
  const FileReadError error = expectFileError<FileReadError>(
      [&] { mosaic.setFilename(0, 1, tile("missing")); }, "Cannot open file for reading",
      "void ImageReader::readHeader(ImageHeader&,const string&)", tile("missing"));
  EXPECT_EQ(error.callStack(), std::string("[0] void ImageReader::readHeader(ImageHeader&,const string&)\n") +
                                   "[1] void ImageSourceFile::setFilename(const string&)\n[2] " + sourceWhere);
  // The failed call must leave the cell empty, so that a later call can still fill it.
  EXPECT_EQ(mosaic.getFilename(0, 1), "");
  // A grid with zero rows can be built, but its height is the sum of an empty vector, which
  // throws. A negative size is already refused by the constructor.
  ImageSourceFileMosaic zero(0, 2);
  expectError<SizeError>([&] { zero.getSize1(); }, "This vector is empty.", "T Vector<T>::sum() const");
  expectError<ValueError>([] { ImageSourceFileMosaic(-1, 2); }, "A mosaic cannot have a negative size",
                          "ImageMosaicGrid::ImageMosaicGrid(int, int)");
}

TEST(FileMosaicSource, ACanceledReadStopsBeforePastingAndEndsCanceled) {
  const ImageSourceFileMosaic mosaic = sourceGrid();
  ImageReader reader;
  // The log cancels after the second step. The first "started" belongs to the mosaic and the
  // second to tile t00, whose 5 rows give the "/5"; both levels then report "canceled".
  ProgressLog log(reader, 2);
  Image image;
  reader.read(image, mosaic);
  EXPECT_EQ(log.events, (std::vector<std::string>{"started", "started", "1/5", "2/5", "canceled", "canceled"}));
  // The picture already has its full 10 by 8 = 80 bytes, all zero, since the two rows read from
  // t00 were not pasted.
  EXPECT_EQ(bytesOf(image), std::vector<uint8_t>(80, 0));
}

TEST(ImageMosaic, JoinsPathAndNameOnceForHeaderAndPixels) {
  const std::vector<uint8_t> grid = fileBytes(tiles + "/grid.raw");
  // The directory comes without and with a trailing slash. The stored path keeps the form it was
  // given, while the joined name must have exactly one slash in both cases.
  for (const std::string& path : {tiles, tiles + "/"}) {
    const ImageMosaic mosaic = itemGrid(path);
    EXPECT_EQ(mosaic.getItemPathname(0, 0), path);
    EXPECT_EQ(mosaic.getItemFilename(1, 1), "t11.tif");
    EXPECT_EQ(mosaic.getItemFilename(1, 0), "");
    EXPECT_EQ(mosaic.getItemFilename(5, 5), "");
    EXPECT_EQ(mosaic.getImageDirName(), path);
    EXPECT_EQ(mosaic.grid().tile(0, 0)->completeFileName(), tile("t00"));
    Image loaded, read;
    // load() and the reader's read() are separate entry points with their own call stacks, so both
    // are compared with the expected bytes.
    mosaic.load(loaded);
    ImageReader().read(read, mosaic);
    EXPECT_EQ(bytesOf(loaded), grid);
    EXPECT_EQ(bytesOf(read), grid);
  }
  const ImageMosaic mosaic = itemGrid(tiles);
  const BoundingBox<int> box = mosaic.boundingBox();
  EXPECT_EQ(valuesOf(box.getVertex1()), (std::vector<int>{0, 0}));
  // The far corner is inclusive and lists x before y: width 10 gives 9 and height 8 gives 7.
  EXPECT_EQ(valuesOf(box.getVertex2()), (std::vector<int>{9, 7}));
  ImageMosaic copy = mosaic;
  EXPECT_EQ(copy.getWidth(), 10);
  // Clearing the copy drops its tiles but keeps its 2 rows, and the mosaic it was copied from
  // still has its height.
  copy.clear();
  EXPECT_TRUE(copy.isEmpty());
  EXPECT_EQ(copy.getRows(), 2);
  EXPECT_EQ(mosaic.getHeight(), 8);
  ImageMosaic refusing(1, 2);
  refusing.setItemFilename(0, 0, "t00.tif", tiles);
  expectError<DepthError>([&] { refusing.setItemFilename(0, 1, "rgb.tif", tiles); }, "Incompatible image depths",
                          mosaicWhere);
  const FileReadError error = expectFileError<FileReadError>(
      [&] { refusing.setItemFilename(0, 1, "none.tif", tiles); }, "Cannot open file for reading",
      "void ImageReader::readHeader(ImageHeader&,const string&)", tile("none"));
  // Only the two frames above the reader are searched for, so the rest of the stack may change
  // without failing this test.
  EXPECT_NE(error.callStack().find("[1] void ImageMosaicItem::setFilename(...)\n[2] void ImageMosaic::setItemFilename(...)"),
            std::string::npos);
}

TEST(ImageMosaic, APaletteGridGivesItsPaletteToThePicture) {
  ImageMosaic mosaic(1, 2);
  mosaic.setItemFilename(0, 0, "palette.tif", tiles);
  mosaic.setItemFilename(0, 1, "palette.tif", tiles);
  // An assertion that stops the test, because the pointer is dereferenced below.
  ASSERT_NE(mosaic.getColormap(), nullptr);
  Image image;
  ImageReader().read(image, mosaic);
  ASSERT_TRUE(image.isIndexed());
  EXPECT_FALSE(*image.getColormap() != *mosaic.getColormap());
  EXPECT_EQ(image.getWidth(), 8);
}

TEST(ImageMosaic, OneByOneGridsReadTheirTileAndEmptyOnesFailAsEmptyGrids) {
  TemporaryFolder dir;
  // The tile is copied to a temporary folder so that it can be deleted after the mosaic has read
  // its header but before its pixels are loaded again.
  std::filesystem::copy_file(tile("t00"), dir.file("t.tif"));
  ImageMosaic mosaic(1, 1);
  mosaic.setItemFilename(0, 0, "t.tif", dir.name());
  Image image;
  mosaic.load(image);
  EXPECT_EQ(image.getWidth(), 4);
  std::filesystem::remove(dir.file("t.tif"));
  const std::string opening = "[0] void ImageReader::readHeader(ImageHeader&,const string&)\n[1] void ImageReader::read(...)\n";
  FileReadError error = expectFileError<FileReadError>([&] { mosaic.load(image); }, "Cannot open file for reading",
                                                       "void ImageReader::readHeader(ImageHeader&,const string&)",
                                                       dir.file("t.tif"));
  EXPECT_EQ(error.callStack(), opening + "[2] void ImageMosaicItem::load(Image&)\n[3] void ImageMosaic::load(Image&)");
  // Reading through the reader does not pass through the item's load(), so the stack has one frame
  // fewer.
  error = expectFileError<FileReadError>([&] { ImageReader().read(image, mosaic); }, "Cannot open file for reading",
                                         "void ImageReader::readHeader(ImageHeader&,const string&)", dir.file("t.tif"));
  EXPECT_EQ(error.callStack(), opening + "[2] void ImageReader::read(Image&, const ImageMosaic&)");
  // A 1 by 1 grid without a tile must fail like a larger empty one: there is no depth to create
  // the image with.
  for (int size : {1, 2}) {
    const ImageMosaic empty(size, size);
    expectError<DepthError>([&] { empty.load(image); }, "Invalid depth value", "void Image::init(...)");
    expectError<DepthError>([&] { ImageReader().read(image, empty); }, "Invalid depth value", "void Image::init(...)");
  }
}
