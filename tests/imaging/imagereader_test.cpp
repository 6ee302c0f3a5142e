/*
 * Checks the reading of image files by writing small IMG and TIFF files into a temporary folder
 * and reading them back through ImageReader. Well-formed TIFFs come from writeTiff and a TiffPage,
 * with patternOf giving the expected pixel bytes; greyTiffBytes assembles a file by hand where the
 * declared sizes must disagree with the data. Errors are checked by type, message, reported
 * function and file name, and in places by the call stack. The libtiff message handlers are shared
 * by the whole process, so the tests that replace them put the previous ones back.
 */
#include "imaging/imagereader.h"

#include <cstring>
#include <fstream>

#include "core/fileformaterror.h"
#include "core/filereaderror.h"
#include "imaging/deptherror.h"
#include "tests/common/testing.h"
#include "tests/imaging/image_testing.h"
#include "tests/imaging/tiff_testing.h"

namespace {

// These must match the reported signatures to the letter. The first two differ only by the
// trailing const: a file that cannot be opened is reported under the first, an unrecognized format
// under the second.
const char* const headerWhere = "void ImageReader::readHeader(ImageHeader&,const string&)";
const char* const formatWhere = "void ImageReader::readHeader(ImageHeader&,const string&) const";
const char* const tiffHeaderWhere = "void ImageReader::readTiffHeader(ImageHeader&, TIFF*)";
// Entry [0] of a call stack is the function that raised the error, so [1] is the read call around
// it.
const char* const readCall = "[1] void ImageReader::read(...)";
const std::string micro = "\xC2\xB5";

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A little-endian TIFF of one 8-bit grey strip: the directory at offset 8 and the strip after
// it, declared stripBytes long, of which only the first writtenBytes are in the file.
std::string greyTiffBytes(uint32_t width, uint32_t height, uint32_t stripBytes, uint32_t writtenBytes) {
  // The length is given because the literal contains zero bytes and would otherwise end at the
  // first one.
  std::string bytes("II*\0\x08\0\0\0", 8);
  auto put16 = [&](uint32_t v) { bytes += char(v & 0xff), bytes += char(v >> 8 & 0xff); };
  auto put32 = [&](uint32_t v) { put16(v & 0xffff), put16(v >> 16); };
  // The strip starts right behind the directory: 8 + 2 + 9 * 12 + 4 = 122.
  const uint32_t entries = 9, data = 8 + 2 + entries * 12 + 4;
  put16(entries);
  // Each row is tag, field type and value, in ascending tag order as TIFF requires. Type 3 is a
  // 16-bit value, which fills the first half of the four-byte value field and is padded with zeros
  // below; type 4 fills all of it.
  const uint32_t fields[][3] = {{256, 4, width}, {257, 4, height}, {258, 3, 8},
                                {259, 3, 1},     {262, 3, 1},      {273, 4, data},
                                {277, 3, 1},     {278, 4, height}, {279, 4, stripBytes}};
  for (const auto& f : fields) {
    put16(f[0]), put16(f[1]), put32(1);
    f[1] == 3 ? (put16(f[2]), put16(0)) : put32(f[2]);
  }
  put32(0);
  for (uint32_t i = 0; i < writtenBytes; ++i) bytes += char(i);
  return bytes;
}

Image readImage(const std::string& path) {
  Image image;
  ImageReader().read(image, path);
  return image;
}

ImageHeader readHeader(const std::string& path) {
  ImageHeader header;
  ImageReader().read(header, path);
  return header;
}

std::vector<uint8_t> bytesOf(const Image& image) {
  return std::vector<uint8_t>(image.getData(), image.getData() + image.dataLength());
}

// Twelve leading bytes, which the reader skips, then one byte for each of the 512 * 512 pixels.
std::string imgFile(char fill) { return std::string("0000abcdefgh") + std::string(512 * 512, fill); }

}  // namespace

TEST(ImageReaderFormats, ImgFilesNeedTheirSuffix) {
  TemporaryFolder dir;
  std::string bytes = imgFile('\x11');
  // Marking the first and the last pixel shows that exactly 12 bytes are skipped and that the rows
  // keep their order.
  bytes[12] = '\x7f';
  bytes[12 + 512 * 511 + 511] = '\x01';
  for (const char* name : {"a.img", "b.IMG"}) {
    writeBytes(dir.file(name), bytes);
    const Image image = readImage(dir.file(name));
    EXPECT_EQ(image.getWidth(), 512);
    EXPECT_EQ(image.getHeight(), 512);
    EXPECT_EQ(image.getDepth(), 8);
    EXPECT_EQ(image.getHeader().getImageFormat(), ImgFormat);
    EXPECT_EQ(image.getHeader().getPlanes(), 0);
    EXPECT_EQ(image.getData()[0], 0x7f);
    EXPECT_EQ(image.getData()[1], 0x11);
    EXPECT_EQ(image.getPixels()[511][511], 0x01);
  }
  // The same bytes are refused under these names: the suffix has to be .img or .IMG, and neither
  // mixed case nor a bare "img" will do.
  for (const char* name : {"c.Img", "d.raw", "img"}) {
    writeBytes(dir.file(name), bytes);
    expectFileError<FileFormatError>([&] { readImage(dir.file(name)); }, "Unrecognized image file format",
                                     formatWhere, dir.file(name));
  }
}

TEST(ImageReaderFormats, ShortImgFilesAreReadErrors) {
  TemporaryFolder dir;
  const std::string path = dir.file("short.img");
  writeBytes(path, imgFile('\x22').substr(0, 12 + 1000));
  const FileReadError error =
      expectFileError<FileReadError>([&] { readImage(path); }, "Truncated IMG file",
                                     "void ImageReader::readImgPixels(Image&, const string&)", path);
  EXPECT_NE(error.callStack().find(readCall), std::string::npos);
  // The header of an IMG file does not depend on its length: four bytes still give a width of 512.
  // A header that reads well therefore does not promise that the pixels will.
  writeBytes(path, "0000");
  EXPECT_EQ(readHeader(path).getWidth(), 512);
}

TEST(ImageReaderFormats, LeadingBytesDecideTheFormat) {
  TemporaryFolder dir;
  // The name stays the same throughout, so the bytes alone decide. The first four cases fail the
  // test of the leading bytes, either too short or with the wrong ones. The last two get past it
  // and fail later with the TIFF message; in the first of these the directory offset of 8 points
  // at the end of the file.
  const struct {
    std::string bytes;
    const char* what;
  } cases[] = {{"", "Unrecognized image file format"},
               {"II", "Unrecognized image file format"},
               {"IM*\0xxxxxxxx", "Unrecognized image file format"},
               {"GIF89a......", "Unrecognized image file format"},
               {std::string("II*\0\x08\0\0\0", 8), "Cannot read TIFF file"},  // passes the byte test only
               {std::string("MM\x07*\0\0\0\x08", 8), "Cannot read TIFF file"}};
  for (const auto& c : cases) {
    const std::string path = dir.file("probe.tif");
    writeBytes(path, c.bytes);
    expectFileError<FileFormatError>([&] { readHeader(path); }, c.what, formatWhere, path);
  }
  // A missing file is a read error, not a format error, and it is raised while the header is read,
  // before any pixel work.
  const std::string missing = dir.file("missing.tif");
  const FileReadError error = expectFileError<FileReadError>(
      [&] { readImage(missing); }, "Cannot open file for reading", headerWhere, missing);
  EXPECT_EQ(error.callStack(), std::string("[0] ") + headerWhere + "\n" + readCall);
}

TEST(ImageReaderFormats, TheLsmTagTellsMicroscopeFiles) {
  TemporaryFolder dir;
  const std::string path = dir.file("scan.lsm");
  TiffPage page;
  uint32_t magic = 0x0400494C;
  page.lsmBlock.assign(64, 0);
  std::memcpy(page.lsmBlock.data(), &magic, 4);
  writeTiff(path, page);
  ImageHeader header;
  // The right word without sizes: the LSM header reading refuses it.
  expectFileError<FileFormatError>([&] { capturedOutput([&] { ImageReader().read(header, path); }); },
                                   "Invalid image size", "void LSMReader::readTiffHeader(ImageHeader&, TIFF*)", path);
  // The format is already set when the sizes are refused, so a header passed to a failed read may
  // have been changed.
  EXPECT_EQ(header.getImageFormat(), LsmFormat);
  // A block with another magic word does not make the file an ordinary TIFF: it is refused as
  // unrecognized, like one whose block is too short.
  magic = 0x0500494C;
  std::memcpy(page.lsmBlock.data(), &magic, 4);
  writeTiff(path, page);
  expectFileError<FileFormatError>([&] { readHeader(path); }, "Unrecognized image file format", formatWhere,
                                   path);
  page.lsmBlock.assign(2, 0x4C);  // too short to hold the magic word
  writeTiff(path, page);
  expectFileError<FileFormatError>([&] { readHeader(path); }, "Unrecognized image file format", formatWhere,
                                   path);
}

TEST(ImageReaderTiff, ReadsGreyPaletteColourAndSixteenBitsAsStored) {
  TemporaryFolder dir;
  TiffPage grey, rgb, rgba, deep, palette, whiteIsZero;
  rgb.samples = 3, rgb.photometric = PHOTOMETRIC_RGB;
  rgba.samples = 4, rgba.photometric = PHOTOMETRIC_RGB;
  deep.bits = 16;
  palette.photometric = PHOTOMETRIC_PALETTE;
  palette.colormap.assign(3 * 256, 0);
  whiteIsZero.photometric = PHOTOMETRIC_MINISWHITE;
  const struct {
    TiffPage page;
    int depth;
  } cases[] = {{grey, 8}, {rgb, 24}, {rgba, 32}, {deep, 16}, {palette, 8}, {whiteIsZero, 8}};
  for (const auto& c : cases) {
    const std::string path = dir.file("page.tif");
    writeTiff(path, c.page);
    const Image image = readImage(path);
    EXPECT_EQ(image.getDepth(), c.depth);
    EXPECT_EQ(image.getWidth(), 3);
    EXPECT_EQ(image.getHeight(), 2);
    EXPECT_EQ(image.getHeader().getImageFormat(), TiffFormat);
    EXPECT_EQ(image.getHeader().getPlanes(), 1);
    // Pixels arrive exactly as stored: palette indexes are not looked up, and the samples of a
    // white-is-zero page are not inverted.
    EXPECT_EQ(bytesOf(image), patternOf(c.page));
    EXPECT_EQ(image.isIndexed(), c.page.photometric == PHOTOMETRIC_PALETTE);
  }
}

TEST(ImageReaderTiff, PaletteTakesTheHighBytes) {
  TemporaryFolder dir;
  TiffPage page;
  page.photometric = PHOTOMETRIC_PALETTE;
  page.colormap.assign(3 * 256, 0);
  // TIFF palettes hold 16-bit values, all reds first, then greens from 256 and blues from 512.
  // Dropping the low byte turns 65535 into 255, 256 into 1 and 255 into 0.
  page.colormap[0] = 65535, page.colormap[1] = 256, page.colormap[2] = 255;
  page.colormap[256 + 3] = 0x1234, page.colormap[512 + 4] = 0xff00;
  writeTiff(dir.file("palette.tif"), page);
  const Image image = readImage(dir.file("palette.tif"));
  ASSERT_TRUE(image.isIndexed());
  const Colormap& map = *image.getColormap();
  ASSERT_EQ(map.getSize(), 256);
  EXPECT_EQ(map.getRed()[0], 255);
  EXPECT_EQ(map.getRed()[1], 1);
  EXPECT_EQ(map.getRed()[2], 0);
  EXPECT_EQ(map.getGreen()[3], 0x12);
  EXPECT_EQ(map.getBlue()[4], 0xff);
  // A palette image read over an indexed image of the same shape, then a grey one: no palette
  // stays behind.
  TiffPage grey;
  writeTiff(dir.file("grey.tif"), grey);
  // The grey page has the same width, height and depth, the case in which Image::init keeps the
  // palette, so the reader has to remove it.
  Image reused = image;
  ImageReader().read(reused, dir.file("grey.tif"));
  EXPECT_FALSE(reused.isIndexed());
}

TEST(ImageReaderTiff, RefusesLayoutsItCannotHold) {
  TemporaryFolder dir;
  const std::string path = dir.file("refused.tif");
  TiffPage twelve, greyAlpha, huge;
  twelve.bits = 12;
  greyAlpha.samples = 2;
  writeTiff(path, twelve);
  expectFileError<FileFormatError>([&] { readHeader(path); }, "Cannot read TIFF with 12 bits per sample",
                                   tiffHeaderWhere, path);
  writeTiff(path, greyAlpha);
  expectFileError<FileFormatError>([&] { readHeader(path); }, "Cannot read TIFF with 2 samples per pixel",
                                   tiffHeaderWhere, path);
  // The first width is one over the limit for a side. The second is just allowed, but 2^20 * 1025
  // exceeds 2^30 pixels. The 16 data bytes do not matter, as the header alone leads to the
  // refusal.
  for (const uint32_t width : {(1u << 20) + 1, 1u << 20}) {
    const uint32_t height = width == 1u << 20 ? 1025 : 1;
    writeBytes(path, greyTiffBytes(width, height, 16, 16));
    const FileFormatError error = expectFileError<FileFormatError>(
        [&] { readImage(path); }, "Invalid image size", tiffHeaderWhere, path);
    EXPECT_NE(error.callStack().find(readCall), std::string::npos);
  }
  // These sizes do not fit in a signed 32-bit int, where they would turn into -1. Only the kind of
  // error is checked, not its message.
  writeBytes(path, greyTiffBytes(4294967295u, 4294967295u, 16, 16));
  try {
    readImage(path);
    ADD_FAILURE() << "no error";
  } catch (const FileFormatError&) {
  }
}

TEST(ImageReaderTiff, SixteenBitColourFailsWhenTheImageIsSized) {
  TemporaryFolder dir;
  const std::string path = dir.file("rgb48.tif");
  TiffPage page;
  page.bits = 16, page.samples = 3, page.photometric = PHOTOMETRIC_RGB;
  writeTiff(path, page);
  // The header accepts 3 * 16 = 48 bits, and the refusal comes only from Image::init, so it is a
  // depth error and not a file error.
  EXPECT_EQ(readHeader(path).getDepth(), 48);
  Image image;
  try {
    ImageReader().read(image, path);
    ADD_FAILURE() << "no error";
  } catch (const DepthError& error) {
    EXPECT_EQ(error.getWhat(), "Invalid depth value");
    EXPECT_EQ(error.callStack(), std::string("[0] void Image::init(...)\n") + readCall);
  }
}

TEST(ImageReaderTiff, SeparatePlanesAreRefused) {
  TemporaryFolder dir;
  const std::string path = dir.file("planar.tif");
  TiffPage page;
  page.samples = 3, page.photometric = PHOTOMETRIC_RGB, page.planar = PLANARCONFIG_SEPARATE;
  writeTiff(path, page);
  ImageReader reader;
  ProgressLog log(reader);
  Image image;
  expectFileError<FileFormatError>([&] { reader.read(image, path); }, "Cannot read TIFF with separate planes",
                                   "void Image::readTiffPixels(Image&, TIFF*)", path);
  // After an error the monitor hears neither "finished" nor "canceled".
  EXPECT_EQ(log.events, std::vector<std::string>{"started"});
}

TEST(ImageReaderTiff, FailedScanlinesAreReadErrors) {
  TemporaryFolder dir;
  const std::string path = dir.file("truncated.tif");
  writeBytes(path, greyTiffBytes(100, 50, 5000, 1234));
  try {
    readImage(path);
    ADD_FAILURE() << "no error";
  } catch (const FileReadError& error) {
    // The message ends with details that the test leaves open, so rfind at position 0 compares
    // only its beginning.
    EXPECT_EQ(error.getWhat().rfind("Cannot read TIFF scanline ", 0), 0u) << error.getWhat();
    EXPECT_EQ(error.getWhere(), "void ImageReader::readTiffPixels(Image&, TIFF*)");
    EXPECT_EQ(error.getFilename(), path);
    EXPECT_NE(error.callStack().find(readCall), std::string::npos);
  }
  // With all 5000 bytes present the same layout reads through; the last byte is 4999 modulo 256,
  // which is 135.
  writeBytes(path, greyTiffBytes(100, 50, 5000, 5000));
  EXPECT_EQ(readImage(path).getPixels()[49][99], uint8_t(4999));
}

TEST(ImageReaderTiff, ReportsRowsAndEndsCanceledWhenCanceled) {
  TemporaryFolder dir;
  const std::string path = dir.file("rows.tif");
  TiffPage page;
  page.height = 4;
  writeTiff(path, page);
  ImageReader reader;
  {
    // The log registers with the reader until it is destroyed, so each one gets its own scope and
    // the next starts with no other listening.
    ProgressLog log(reader);
    Image image;
    reader.read(image, path);
    EXPECT_EQ(log.events, (std::vector<std::string>{"started", "1/4", "2/4", "3/4", "4/4", "finished"}));
    EXPECT_TRUE(log.texts.empty());
  }
  {
    ProgressLog log(reader, 2);
    // The image already has the file's shape and is cleared, so the rows that are not read keep a
    // known 0. Canceling at step 2 lets rows 0 and 1 through; row 1 starts at pattern byte 3
    // because the width is 3. The call returns normally, so a caller must not take a return for a
    // complete image.
    Image image(3, 4, 8);
    image.clear();
    reader.read(image, path);
    EXPECT_EQ(log.events, (std::vector<std::string>{"started", "1/4", "2/4", "canceled"}));
    EXPECT_EQ(image.getPixels()[1][0], patternOf(page)[3]);
    EXPECT_EQ(image.getPixels()[2][0], 0);
  }
  ProgressLog log(reader);  // a canceled reader stays canceled
  Image image;
  reader.read(image, path);
  // No step is reported, so the cancellation takes effect before the first row is announced.
  EXPECT_EQ(log.events, (std::vector<std::string>{"started", "canceled"}));
}

TEST(ImageReaderTiff, CalibrationFromResolutionsUnitAndDescription) {
  const float none = -1;
  // The pixel size is the inverse of the resolution: 100 per centimetre gives 0.01. A unit of inch
  // or centimetre wins over the description, and inches are turned into centimetres, 2.54 / 300.
  // Otherwise the first known unit in the text counts, so "unit=cm unit=nm" gives -9, and an
  // unknown one such as km leaves metres. A side without resolution takes the value of the other,
  // or 1 if both lack one, and isPixelWidthUnset still tells that the width was not in the file.
  const struct {
    int unit;  // -1: absent
    float x, y;
    std::string description;  // empty: none
    int scale;
    float width, height;
    bool widthUnset;
  } cases[] = {
      {RESUNIT_INCH, 300, 300, "", -2, 2.54f / 300, 2.54f / 300, false},
      {RESUNIT_CENTIMETER, 100, 50, "unit=mm", -2, 0.01f, 0.02f, false},
      {RESUNIT_NONE, 2, none, "ImageJ=1.47v\nunit=micron\n", -6, 0.5f, 0.5f, false},
      {-1, 4, 4, "unit=mm", -3, 0.25f, 0.25f, false},
      {-1, 4, 4, "unit=cm unit=nm", -9, 0.25f, 0.25f, false},
      {-1, 1, 1, "unit=" + micro + "m", -6, 1, 1, false},
      {-1, 1, 1, "unit=um", -6, 1, 1, false},
      {-1, 1, 1, "unit=km", 0, 1, 1, false},
      {RESUNIT_INCH, none, none, "unit=mm", -2, 1, 1, true},
      {RESUNIT_NONE, 0, 8, "", 0, 0.125f, 0.125f, true},  // a zero resolution is no resolution
  };
  TemporaryFolder dir;
  for (const auto& c : cases) {
    TiffPage page;
    if (c.unit >= 0) page.resolutionUnit = uint16_t(c.unit);
    if (c.x != none) page.xResolution = c.x;
    if (c.y != none) page.yResolution = c.y;
    if (!c.description.empty()) page.description = c.description;
    const std::string path = dir.file("calibrated.tif");
    writeTiff(path, page);
    const PixelCalibration calibration = readImage(path).getHeader().getPixelCalibration();
    EXPECT_EQ(calibration.getLengthUnit().getScale(), c.scale) << c.description;
    EXPECT_FLOAT_EQ(calibration.getPixelWidth(), c.width) << c.description;
    EXPECT_FLOAT_EQ(calibration.getPixelHeight(), c.height) << c.description;
    EXPECT_EQ(calibration.isPixelWidthUnset(), c.widthUnset) << c.description;
  }
}

TEST(ImageReaderTiff, SpacingOfStacksWithACheckedConversion) {
  TemporaryFolder dir;
  // The spacing counts only with an equals sign, a number that fits and more than one page. In the
  // other cases the voxel depth keeps its default of 1, with no error raised.
  const struct {
    const char* description;
    int pages;
    float z;
  } cases[] = {{"unit=micron\nspacing=2.5\n", 2, 2.5f},
               {"unit=micron\nspacing=2.5\n", 1, 1},
               {"unit=micron\nspacing= 0.75", 3, 0.75f},
               {"unit=micron\n", 2, 1},  // no key: nothing from unrelated text
               {"spacing 3\nloop=false", 2, 1},
               {"spacing=abc", 2, 1},
               {"spacing=1e99", 2, 1},
               {"spacing=nan", 2, 1}};
  for (const auto& c : cases) {
    TiffPage page;
    page.description = c.description;
    const std::string path = dir.file("stack.tif");
    writeTiff(path, std::vector<TiffPage>(c.pages, page));
    const ImageHeader header = readHeader(path);
    EXPECT_EQ(header.getPlanes(), c.pages);
    EXPECT_EQ(header.getVoxelSizeZ(), c.z) << c.description;
  }
}

namespace {

// libtiff handlers are plain functions without user data, hence the global counter, which each
// test resets. Warning and error handlers have the same type, so one function serves both.
int hostWarnings = 0;
void hostWarningHandler(const char*, const char*, va_list) { ++hostWarnings; }

}  // namespace

TEST(ImageReaderTiff, LeavesTheProcessWideWarningHandlerAlone) {
  TemporaryFolder dir;
  const std::string path = dir.file("warns.tif");
  TiffPage page;
  page.unknownTag = true;
  writeTiff(path, page);
  const TIFFErrorHandler previous = TIFFSetWarningHandler(hostWarningHandler);
  hostWarnings = 0;
  readImage(path);
  EXPECT_EQ(hostWarnings, 0) << "the reader's own warnings reached the host";
  // Opening the file directly shows that it does cause a warning and that the host's handler still
  // receives it; without this, a count of 0 would prove nothing.
  TIFFClose(TIFFOpen(path.c_str(), "r"));
  EXPECT_GT(hostWarnings, 0) << "the host's handler was replaced";
  // Setting a handler returns the one in place, so this line restores the previous handler and
  // checks that the reader left the host's installed.
  EXPECT_EQ(TIFFSetWarningHandler(previous), &hostWarningHandler);
}

TEST(ImageReaderTiff, LibtiffErrorsOfAFileReadStayOffTheProcessWideHandler) {
  TemporaryFolder dir;
  const std::string truncated = dir.file("truncated.tif"), cut = dir.file("cut.tif");
  writeBytes(truncated, greyTiffBytes(100, 50, 5000, 1234));
  writeBytes(cut, std::string("II*\0\x08\0\0\0", 8));
  const TIFFErrorHandler previous = TIFFSetErrorHandler(hostWarningHandler);
  hostWarnings = 0;
  // The two files fail at different stages, one while reading scanlines and the other on opening,
  // so both paths are shown to keep their messages from the host.
  EXPECT_THROW(readImage(truncated), FileReadError);
  EXPECT_THROW(readHeader(cut), FileFormatError);
  EXPECT_EQ(hostWarnings, 0) << "libtiff's messages of the reader's files reached the host";
  EXPECT_EQ(TIFFSetErrorHandler(previous), &hostWarningHandler);
}

TEST(ImageReaderTiff, ReadFileJoinsDirectoryAndName) {
  TemporaryFolder dir;
  writeTiff(dir.file("a.tif"), TiffPage());
  // The separator is added only where the directory lacks one, and the constructor and readFile
  // accept both forms.
  for (const std::string& directory : {dir.name(), dir.name() + "/"}) {
    Image image;
    image.readFile("a.tif", directory);
    EXPECT_EQ(image.getWidth(), 3);
    EXPECT_EQ(Image("a.tif", directory).getHeight(), 2);
  }
}
