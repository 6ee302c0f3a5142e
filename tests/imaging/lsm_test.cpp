/*
 * Checks reading LSM stacks, which are TIFF files whose first directory carries an extra
 * information block with sizes, channel count and voxel sizes. Setting the stack filename reads
 * that block into the source; plane and frame then choose a directory and a channel, and
 * ImageReader loads that one channel as an image. Expected pixels come from raw fixture files,
 * while broken or unusual layouts are built here from a hand-made block and small pages. A bad
 * block fails when the filename is set, a bad plane or channel when the image is read.
 */
#include <cstring>

#include "core/fileformaterror.h"
#include "core/filereaderror.h"
#include "core/rangeerror.h"
#include "imaging/imagereader.h"
#include "imaging/imagesourcelsmstackplane.h"
#include "tests/common/testing.h"
#include "tests/imaging/image_testing.h"
#include "tests/imaging/tiff_testing.h"
#include "tests/imaging/volume_testing.h"

using namespace volumetest;

namespace {

const char* const headerWhere = "void LSMReader::readTiffHeader(ImageHeader&, TIFF*)";
const char* const planeWhere = "void ImageReader::read(Image&, const ImageSourceLSMStackPlane&)";
const char* const setCall = "void ImageSourceFile::setFilename(const string&)";

// The information block with the fields that the reader takes, in little-endian order.
std::vector<uint8_t> lsmBlock(int32_t width, int32_t height, int32_t depth, int32_t channels, size_t bytes = 224,
                              uint32_t magic = 0x0300494C) {
  std::vector<uint8_t> block;
  appendValue(block, magic);
  // The stated length follows the requested one, so a shortened block is consistent with itself
  // and is refused for being too short, not for a mismatch.
  appendValue(block, int32_t(bytes));
  for (int32_t field : {width, height, depth, channels}) appendValue(block, field);
  // The fields so far take 4 + 4 + 4 * 4 = 24 bytes; zeros fill the gap up to offset 40, where the
  // voxel sizes start.
  block.resize(40, 0);
  // The sizes are in metres, for x, y and z. Three doubles end at offset 40 + 24 = 64.
  for (double size : {0.2e-6, 0.3e-6, 4e-6}) appendValue(block, size);
  // This pads a normal block to its full length but also cuts a short one: 63 bytes lose the last
  // byte of the z size.
  block.resize(bytes, 0);
  return block;
}

// An LSM file of planes of the page's layout, the block on the first one.
void writeLsm(const std::string& path, TiffPage page, int planes, const std::vector<uint8_t>& block) {
  // The pages are equal copies, and at least one is required because the block goes on the first.
  std::vector<TiffPage> pages(planes, page);
  pages[0].lsmBlock = block;
  writeTiff(path, pages);
}

ImageSourceLSMStackPlane sourceOf(const std::string& path, int plane, int frame) {
  ImageSourceLSMStackPlane source;
  // Reading the header prints the magic number; capturing it keeps the test output quiet. Plane
  // and frame are stored unchecked, so bad values surface in the later read.
  capturedOutput([&] { source.setLSMStackFilename(path); });
  source.setPlane(plane);
  source.setFrame(frame);
  return source;
}

std::vector<uint8_t> planeBytes(const std::string& path, int plane, int frame) {
  Image image;
  ImageReader().read(image, sourceOf(path, plane, frame));
  return std::vector<uint8_t>(image.getData(), image.getData() + image.dataLength());
}

}  // namespace

TEST(LsmHeader, SizesChannelsDirectoriesAndVoxelSizesInMicrometres) {
  ImageSourceLSMStackPlane source;
  EXPECT_FALSE(source.isDefined());
  EXPECT_EQ(source.getFrame(), 0);
  EXPECT_EQ(source.getChannel(), 0);
  const std::string output = capturedOutput([&] { source.setLSMStackFilename(fixture("lsm/scan.lsm")); });
  // 67127628 is 0x0400494C, whereas lsmBlock writes 0x0300494C by default; the reader accepts
  // both.
  EXPECT_EQ(output, "S32MagicNumber :67127628\n");
  EXPECT_FALSE(source.isDefined());
  source.setPlane(0);
  EXPECT_TRUE(source.isDefined());
  EXPECT_EQ(source.getType(), 5);
  EXPECT_EQ(source.getSize1(), 5);
  EXPECT_EQ(source.getSize2(), 12);
  EXPECT_EQ(source.getDepth(), 8);
  EXPECT_EQ(source.getChannel(), 2);
  EXPECT_EQ(source.getNumImages(), 6);  // three planes and their thumbnails
  EXPECT_EQ(source.getColormap(), nullptr);
  EXPECT_FLOAT_EQ(source.getVoxelSizeZ(), 1.5f);
  const PixelCalibration& calibration = source.getPixelCalibration();
  EXPECT_FLOAT_EQ(calibration.getPixelWidth(), 0.2f);
  EXPECT_FLOAT_EQ(calibration.getPixelHeight(), 0.3f);
  EXPECT_EQ(calibration.getLengthUnit().getScale(), -6);
  // The clone comes back as the base type, yet must carry the voxel depth and channel count that
  // only the stack source offers.
  const std::unique_ptr<ImageSource> clone(source.clone());
  EXPECT_FLOAT_EQ(static_cast<ImageSourceLSMStackPlane&>(*clone).getVoxelSizeZ(), 1.5f);
  EXPECT_EQ(static_cast<ImageSourceLSMStackPlane&>(*clone).getChannel(), 2);
  // A Z dimension of 1 gives voxel depth 1 whatever the block says.
  const ImageSourceLSMStackPlane deep = sourceOf(fixture("lsm/deep.lsm"), 0, 0);
  EXPECT_EQ(deep.getDepth(), 16);
  EXPECT_EQ(deep.getVoxelSizeZ(), 1.0f);
  TemporaryFolder dir;
  TiffPage page;
  // The block gives 5 as its third size and 4e-6 as z spacing, but the file has a single
  // directory; the expected depth is 1, not 4.
  writeLsm(dir.file("single.lsm"), page, 1, lsmBlock(3, 2, 5, 1));
  EXPECT_EQ(sourceOf(dir.file("single.lsm"), 0, 0).getVoxelSizeZ(), 1.0f);
}

TEST(LsmPlanes, EachChannelOfEachPlaneReadsAsTheNumpyPlanesThatMadeTheFile) {
  const std::vector<uint8_t> raw = fileBytes(fixture("lsm/scan.raw"));  // (plane, channel, row, column)
  const size_t planeBytesCount = 5 * 12;
  for (int plane = 0; plane < 3; ++plane)
    for (int frame = 0; frame < 2; ++frame) {
      // Plane 2, channel 1 starts at (2 * 2 + 1) * 60 = 300 and ends at 360, the end of the data.
      const size_t at = (size_t(plane) * 2 + size_t(frame)) * planeBytesCount;
      // Directories alternate between a plane and its thumbnail, so the planes sit at 0, 2 and 4.
      EXPECT_EQ(planeBytes(fixture("lsm/scan.lsm"), 2 * plane, frame),
                std::vector<uint8_t>(raw.begin() + long(at), raw.begin() + long(at + planeBytesCount)))
          << plane << " " << frame;
    }
  const std::vector<uint8_t> deepRaw = fileBytes(fixture("lsm/deep.raw"));
  std::vector<uint8_t> deep = planeBytes(fixture("lsm/deep.lsm"), 0, 0);
  const std::vector<uint8_t> second = planeBytes(fixture("lsm/deep.lsm"), 1, 0);
  // The raw file holds both planes one after the other, so they are joined before the comparison.
  deep.insert(deep.end(), second.begin(), second.end());
  EXPECT_EQ(deep, deepRaw);  // little-endian values, as this machine holds them
}

TEST(LsmPlanes, ThumbnailsMissingChannelsAndContiguousChannelsAreRefused) {
  const std::string scan = fixture("lsm/scan.lsm");
  Image image;
  // Directory 1 is a thumbnail: it exists, so the index passes, but its layout does not match the
  // header.
  expectFileError<FileFormatError>([&] { ImageReader().read(image, sourceOf(scan, 1, 0)); },
                                   "LSM plane 1 differs from the header", planeWhere, scan);
  // The file has 6 directories, so 6 is the first index past the end.
  for (const auto& [plane, frame] : std::vector<std::pair<int, int>>{{-1, 0}, {6, 0}})
    expectError<RangeError>([&] { ImageReader().read(image, sourceOf(scan, plane, frame)); },
                            "LSM plane index out of range", planeWhere);
  // With 2 channels, -1 and 2 are the nearest values outside the range.
  for (int frame : {-1, 2})
    expectError<RangeError>([&] { ImageReader().read(image, sourceOf(scan, 0, frame)); },
                            "LSM channel index out of range", planeWhere);
  TemporaryFolder dir;
  TiffPage contiguous;
  contiguous.samples = 2;
  writeLsm(dir.file("contig.lsm"), contiguous, 2, lsmBlock(3, 2, 2, 2));
  // The block does list channel 1; it is the interleaved storage of the samples that is refused.
  expectFileError<FileFormatError>([&] { ImageReader().read(image, sourceOf(dir.file("contig.lsm"), 0, 1)); },
                                   "Cannot read LSM planes with contiguous channels", planeWhere, dir.file("contig.lsm"));
  TiffPage separate = contiguous;
  separate.planar = PLANARCONFIG_SEPARATE;
  // The block promises 3 channels but the page stores 2. The header is accepted, and the gap shows
  // when channel 2 is requested; channel 1 still reads as 3 * 2 = 6 bytes.
  writeLsm(dir.file("three.lsm"), separate, 1, lsmBlock(3, 2, 1, 3));
  expectFileError<FileFormatError>([&] { ImageReader().read(image, sourceOf(dir.file("three.lsm"), 0, 2)); },
                                   "LSM plane 0 lacks the channel", planeWhere, dir.file("three.lsm"));
  EXPECT_EQ(planeBytes(dir.file("three.lsm"), 0, 1).size(), 6u);
  // The block says 4 pixels per line, the directory holds 3.
  writeLsm(dir.file("wide.lsm"), separate, 1, lsmBlock(4, 2, 1, 2));
  expectFileError<FileFormatError>([&] { ImageReader().read(image, sourceOf(dir.file("wide.lsm"), 0, 0)); },
                                   "LSM plane 0 differs from the header", planeWhere, dir.file("wide.lsm"));
}

TEST(LsmHeader, ShortBlocksSizesOutsideTheLimitsAndOtherDepthsAreRefused) {
  TemporaryFolder dir;
  TiffPage page;
  // The lengths 63 and 4 end one byte before the voxel sizes do and right after the magic number.
  // One size exceeds the limit with a single side of 2097152; the other has sides of 65536, whose
  // product 2^32 does not fit in 32 bits. The last case has a valid block and fails on the bit
  // depth of the page.
  const struct {
    std::vector<uint8_t> block;
    uint16_t bits;
    std::string what;
  } cases[] = {
      {lsmBlock(3, 2, 1, 1, 63), 8, "Truncated LSM information block"},
      {lsmBlock(3, 2, 1, 1, 4), 8, "Truncated LSM information block"},
      {lsmBlock(0, 2, 1, 1), 8, "Invalid image size"},
      {lsmBlock(3, -2, 1, 1), 8, "Invalid image size"},
      {lsmBlock(1 << 21, 1, 1, 1), 8, "Invalid image size"},
      {lsmBlock(1 << 16, 1 << 16, 1, 1), 8, "Invalid image size"},
      {lsmBlock(3, 2, 1, 0), 8, "Invalid LSM channel count"},
      {lsmBlock(3, 2, 1, 70000), 8, "Invalid LSM channel count"},
      {lsmBlock(3, 2, 1, 1), 12, "Cannot read TIFF with 12 bits per sample"},
  };
  const std::string path = dir.file("bad.lsm");
  for (const auto& c : cases) {
    page.bits = c.bits;
    writeLsm(path, page, 1, c.block);
    ImageSourceLSMStackPlane source;
    // The capture sits inside the checked call, so the exception passes through it and the printed
    // number still stays out of the test output.
    const FileFormatError error = expectFileError<FileFormatError>(
        [&] { capturedOutput([&] { source.setLSMStackFilename(path); }); }, c.what, headerWhere, path);
    // The whole stack is compared, which shows that exactly two functions add themselves: the
    // header reader and the setter.
    EXPECT_EQ(error.callStack(), std::string("[0] ") + headerWhere + "\n[1] " + setCall) << c.what;
  }
  // The header keeps what it read before refusing the depth.
  page.bits = 12;
  writeLsm(path, page, 1, lsmBlock(3, 2, 1, 1));
  ImageSourceLSMStackPlane source;
  EXPECT_THROW(capturedOutput([&] { source.setLSMStackFilename(path); }), FileFormatError);
  EXPECT_EQ(source.getSize2(), 3);
  EXPECT_EQ(source.getChannel(), 1);
  // Through the plain reading of a file: the header and no pixels.
  page.bits = 8;
  writeLsm(path, page, 2, lsmBlock(3, 2, 2, 1));
  ImageHeader header;
  capturedOutput([&] { ImageReader().read(header, path); });
  // The plain header read recognises the format by itself, without a stack source.
  EXPECT_EQ(header.getImageFormat(), LsmFormat);
  EXPECT_EQ(header.getPlanes(), 2);
}

TEST(LsmPlanes, ACanceledReadEndsCanceledAndAShortFileIsAReadError) {
  const ImageSourceLSMStackPlane source = sourceOf(fixture("lsm/scan.lsm"), 0, 1);
  ImageReader reader;
  ProgressLog log(reader, 2);
  // The image already has the right shape and is cleared, so a row that is still 0 after the read
  // was not written.
  Image image(12, 5, 8);
  image.clear();
  reader.read(image, source);
  EXPECT_EQ(log.events, (std::vector<std::string>{"started", "started", "1/5", "2/5", "canceled", "canceled"}));
  // Pixels are indexed by row, then column. Two steps were allowed, so row 1 holds data and row 2
  // is untouched.
  EXPECT_EQ(image.getPixels()[2][0], 0);
  EXPECT_NE(image.getPixels()[1][1], 0);

  TemporaryFolder dir;
  std::vector<uint8_t> bytes = fileBytes(fixture("lsm/scan.lsm"));
  bytes.resize(560);  // the second channel's strip ends early
  writeBytes(dir.file("short.lsm"), bytes);
  // Enough of the file is left for the header to be read, so the source is set up normally and the
  // failure comes from the first scanline.
  const ImageSourceLSMStackPlane cut = sourceOf(dir.file("short.lsm"), 0, 1);
  Image target;
  const FileReadError error = expectFileError<FileReadError>([&] { ImageReader().read(target, cut); },
                                                             "Cannot read LSM scanline 0",
                                                             "void ImageReader::readLSMPixels(Image&, TIFF*, int)",
                                                             dir.file("short.lsm"));
  (void)error;
}
