// The pixel size of a slice comes from its photograph's own record, never from a default density.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <iterator>

#include "host/photocalibration.h"
#include "host/photostackbuilder.h"
#include "imaging/imagereader.h"
#include "imaging/imagewriter.h"
#include "stack/framework/zrnstack.h"
#include "stack/stackslice.h"
#include "tests/common/qttesting.h"
#include "tests/imaging/tiff_testing.h"

namespace {

// A small picture as Qt saves it in the format, at these dots per metre.
QByteArray saved(const char* format, int xDotsPerMetre = 3937, int yDotsPerMetre = 3937) {
  ensureApplication();
  QImage picture(6, 4, QImage::Format_RGB32);
  picture.fill(qRgb(30, 140, 60));
  // The default of 3937 dots per metre is about 100 dots per inch, since 3937 * 0.0254 = 99.9998.
  picture.setDotsPerMeterX(xDotsPerMetre);
  picture.setDotsPerMeterY(yDotsPerMetre);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, format);
  return bytes;
}

void putBigEndian16(QByteArray& bytes, int at, int value) {
  // The high byte goes first, as JPEG stores its numbers: 300 is 0x012C and becomes 0x01, 0x2C.
  // The value has to fit into 16 bits.
  bytes[at] = char(value >> 8);
  bytes[at + 1] = char(value & 0xFF);
}

// A JPEG file whose JFIF segment holds the unit (0 none, 1 inch, 2 centimetre) and densities.
QByteArray jpeg(int unit, int x, int y) {
  QByteArray bytes = saved("JPEG");
  // The explicit length keeps the closing zero byte in the search pattern. After these five bytes
  // come two of version, so the unit sits at offset 7 and the densities at 8 and 10.
  const int jfif = bytes.indexOf(QByteArray("JFIF\0", 5));
  bytes[jfif + 7] = char(unit);
  putBigEndian16(bytes, jfif + 8, x);
  putBigEndian16(bytes, jfif + 10, y);
  return bytes;
}

// The same with an EXIF segment before the JFIF one.
QByteArray jpegAfterExif(int unit, int x, int y) {
  // The segment length 0x0010 = 16 counts its own two bytes and the 14 after them, but not the
  // marker, hence 18 in all. The literal is split before Exif because the E would otherwise be
  // read as a further digit of the hex escape.
  const QByteArray exif("\xFF\xE1\x00\x10" "Exif\0\0" "MM\0*\0\0\0\x08", 18);
  // Position 2 is just behind the two-byte marker that opens a JPEG file. A reader that expects
  // JFIF as the first segment would miss the density here.
  return jpeg(unit, x, y).insert(2, exif);
}

// A PNG file without its pHYs chunk (Qt always writes one).
QByteArray pngWithoutPhys() {
  QByteArray bytes = saved("PNG");
  // A chunk starts with its length, four bytes in front of the name, so the cut begins there and
  // takes length, name, nine data bytes and CRC, 21 bytes together.
  return bytes.remove(bytes.indexOf("pHYs") - 4, 4 + 4 + 9 + 4);
}

// A PNG file at 2000 dots along x and y whose pHYs chunk names no unit, with its CRC (from
// Python's zlib.crc32).
QByteArray pngOfUnknownUnit() {
  QByteArray bytes = saved("PNG", 2000, 2000);
  const int phys = bytes.indexOf("pHYs");
  // The data holds four bytes for each density and then the unit, so the unit is at offset 8
  // behind the name.
  bytes[phys + 4 + 8] = 0;
  // The CRC covers name and data and has to follow the changed unit; otherwise this would be a
  // second case of a wrong CRC. The four bytes fit only 2000 by 2000 dots without a unit.
  return bytes.replace(phys + 4 + 9, 4, QByteArray("\xCE\x8C\xD7\x09", 4));
}

// A PNG file at 2000 by 4000 dots per metre whose pHYs chunk has a wrong CRC.
QByteArray pngOfBadCrc() {
  QByteArray bytes = saved("PNG", 2000, 4000);
  const int crc = bytes.indexOf("pHYs") + 4 + 9;
  // Flipping one bit leaves densities and unit intact, so a missing size can only come from the
  // CRC check.
  bytes[crc] = char(bytes[crc] ^ 1);
  return bytes;
}

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // A failed ASSERT leaves only this helper, not the calling test, which goes on and fails later
  // at the reading.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

TiffPage resolutionPage(std::optional<uint16_t> unit, std::optional<float> x,
                        std::optional<float> y,
                        std::optional<std::string> description = std::nullopt) {
  TiffPage page;
  page.resolutionUnit = unit;
  page.xResolution = x;
  page.yResolution = y;
  page.description = description;
  return page;
}

void expectNoSize(const PixelCalibration& calibration, const std::string& what) {
  EXPECT_TRUE(calibration.isPixelWidthUnset()) << what;
  EXPECT_TRUE(calibration.isPixelHeightUnset()) << what;
  EXPECT_TRUE(calibration.isAspectRatioUnset()) << what;
  // The size still reads as 1 when it is unset, so only the flags tell an unknown size from a real
  // one of 1.
  EXPECT_EQ(calibration.getPixelWidth(), 1.0f) << what;
  EXPECT_EQ(calibration.getPixelHeight(), 1.0f) << what;
  EXPECT_EQ(calibration.getLengthUnit().getScale(), 0) << what;
}

// Width and height in micrometres; 0 for a photograph without a size.
void expectSize(const PixelCalibration& calibration, double width, double height,
                const std::string& what) {
  // Width 0 stands for the whole missing size, and the height is then not looked at.
  if (width == 0) return expectNoSize(calibration, what);
  EXPECT_FALSE(calibration.isPixelWidthUnset()) << what;
  EXPECT_EQ(calibration.getLengthUnit().getScale(), -6) << what;
  // The tolerance is relative because the calibration holds floats: for 84.67 micrometres it is
  // about 0.0008.
  EXPECT_NEAR(calibration.getPixelWidth(), width, 1e-5 * width) << what;
  EXPECT_NEAR(calibration.getPixelHeight(), height, 1e-5 * height) << what;
}

struct Photograph {
  const char* name;
  std::function<void(const QString&)> write;
  double width, height;  // micrometres; 0: no size
};

std::function<void(const QString&)> bytesOf(const QByteArray& bytes) {
  // The bytes are captured by value because the function runs later, when the temporary passed to
  // bytesOf is gone.
  return [bytes](const QString& path) { writeBytes(path, bytes); };
}

std::function<void(const QString&)> tiffOf(const TiffPage& page) {
  return [page](const QString& path) { writeTiff(path.toStdString(), page); };
}

}  // namespace

TEST(PhotoCalibration, SlicesTakeThePixelSizeTheirPhotographRecordsOrNone) {
  // The rows are in the order of their file names, and slice i is compared with row i below, so a
  // new row has to go to its sorted place. Sizes are micrometres per dot: 25400 / 300 for an inch,
  // 10000 / 100 for a centimetre, 1000000 / 2000 for a metre. The ImageJ row counts 2 and 4 pixels
  // per micron, giving 0.5 and 0.25.
  const Photograph photographs[] = {
      {"a_jpeg_no_unit.jpg", bytesOf(jpeg(0, 300, 300)), 0, 0},
      {"b_jpeg_inch.jpg", bytesOf(jpeg(1, 300, 150)), 25400.0 / 300, 25400.0 / 150},
      {"c_jpeg_centimetre.jpeg", bytesOf(jpeg(2, 100, 100)), 100, 100},
      {"d_jpeg_zero_density.jpg", bytesOf(jpeg(1, 0, 0)), 0, 0},
      {"e_jpeg_after_exif.jpg", bytesOf(jpegAfterExif(1, 200, 200)), 127, 127},
      {"f_png_without_phys.png", bytesOf(pngWithoutPhys()), 0, 0},
      {"g_png_phys.png", bytesOf(saved("PNG", 2000, 4000)), 500, 250},
      {"h_png_phys_no_unit.png", bytesOf(pngOfUnknownUnit()), 0, 0},
      {"h_png_phys_wrong_crc.png", bytesOf(pngOfBadCrc()), 0, 0},
      {"i_tiff_no_unit.tif", tiffOf(resolutionPage(std::nullopt, 72, 72)), 0, 0},
      {"j_tiff_unit_none.tif", tiffOf(resolutionPage(RESUNIT_NONE, 300, 300)), 0, 0},
      {"k_tiff_inch.tif", tiffOf(resolutionPage(RESUNIT_INCH, 300, 300)), 25400.0 / 300,
       25400.0 / 300},
      {"l_tiff_centimetre.tiff", tiffOf(resolutionPage(RESUNIT_CENTIMETER, 100, 50)), 100, 200},
      {"m_tiff_inch_no_resolution.tif", tiffOf(resolutionPage(RESUNIT_INCH, {}, {})), 0, 0},
      {"n_tiff_imagej.tif",
       tiffOf(resolutionPage(RESUNIT_NONE, 2, 4, "ImageJ=1.54\nunit=micron\n")), 0.5, 0.25},
      {"o_tiff_written_uncalibrated.tif",
       [](const QString& path) { ImageWriter().write(Image(3, 2, 8), path.toStdString(), true); },
       0, 0},
  };
  QTemporaryDir folder;
  for (const Photograph& p : photographs) p.write(folder.filePath(p.name));
  PhotoStackBuilder builder(folder.path());
  ZRNStack stack;
  builder.build(stack);
  // This has to stop the test on a mismatch, since the loop uses the slice number as an index into
  // the table.
  ASSERT_EQ(stack.getNumSlices(), int(std::size(photographs)));
  for (int i = 0; i < stack.getNumSlices(); ++i) {
    const Photograph& p = photographs[i];
    const StackSlice& slice = *stack.getSlice(i);
    ASSERT_EQ(slice.getName(), QFileInfo(p.name).completeBaseName().toStdString());
    expectSize(slice.getPixelCalibration(), p.width, p.height, p.name);
    // The cached TIFF of a JPEG or PNG file records the same size, or none.
    ImageHeader cached;
    ImageReader().read(cached, builder.tiffFor(folder.filePath(p.name)));
    expectSize(PhotoCalibration::fromTiff(cached.getPixelCalibration()), p.width, p.height,
               std::string("cache of ") + p.name);
  }
  // The first photograph has no size while later ones do, and none of those may end up as the
  // stack's default.
  expectNoSize(stack.getDefaultPixelCalibration(), "the first slice's");
}

TEST(PhotoCalibration, HeadersThatEndEarlyOrLieAboutTheirLengthsGiveNoSize) {
  const QByteArray good = jpeg(1, 300, 300);
  QByteArray longChunk = saved("PNG"), hugeChunk = longChunk;
  // The first chunk's length follows the eight signature bytes. 0x7FFFFFF0 still fits a signed
  // 32-bit number, but adding the 20 bytes of signature, length, name and CRC would overflow it;
  // the other value, 0xFFFFFFF0, reads as -16 when taken as signed.
  longChunk.replace(8, 4, QByteArray("\x7F\xFF\xFF\xF0", 4));
  hugeChunk.replace(8, 4, QByteArray("\xFF\xFF\xFF\xF0", 4));
  // The cut JPEG ends one byte behind the JFIF name and its zero, before unit and densities. A
  // segment length of 1 is impossible because the length counts its own two bytes, and a reader
  // that trusted it would step backwards.
  const std::pair<const char*, QByteArray> cases[] = {
      {"empty", QByteArray()},
      {"start of a JPEG file", QByteArray("\xFF\xD8\xFF", 3)},
      {"JPEG cut inside its JFIF segment", good.left(good.indexOf("JFIF") + 6)},
      {"JPEG length below its own two bytes", QByteArray("\xFF\xD8\xFF\xE0\x00\x01JFIF", 10)},
      {"JPEG without a marker after SOI", QByteArray("\xFF\xD8\x12\x34\x56\x78\x9A\xBC", 8)},
      {"PNG signature alone", saved("PNG").left(8)},
      {"PNG chunk longer than the file", longChunk},
      {"PNG chunk longer than PNG allows", hugeChunk},
      {"GIF", QByteArray("GIF89a\x06\x00\x04\x00", 10)},
  };
  QTemporaryDir folder;
  for (const auto& [what, bytes] : cases) {
    // The name has no suffix, so the kind of file can only be told from its contents. Opening for
    // writing empties the file, so no bytes of a longer earlier case remain behind a shorter one.
    const QString path = folder.filePath("photograph");
    writeBytes(path, bytes);
    expectNoSize(PhotoCalibration::read(path), what);
  }
  // A file that cannot be opened counts as a photograph without a size and raises no error.
  expectNoSize(PhotoCalibration::read(folder.filePath("missing.jpg")), "a missing file");
}
