/*
 * Checks what ImageWriter puts into a TIFF file and how it treats the file system around it.
 * Images filled with a byte pattern are written to a temporary folder, then examined as raw tags,
 * through ImageReader, or by the command line tools tiffinfo and identify. The calibration goes
 * out as resolution plus unit, and as a description where TIFF has no matching unit. The last
 * argument of write decides whether an existing file may be replaced, and a failed write must
 * leave the folder as it was.
 */
#include "imaging/imagewriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/filewriteerror.h"
#include "core/sizeerror.h"
#include "imaging/imagereader.h"
#include "tests/common/filesizelimit.h"
#include "tests/common/testing.h"
#include "tests/imaging/image_testing.h"
#include "tests/imaging/tiff_testing.h"

namespace {

const char* const where = "void ImageWriter::write(...)";
// The micro sign in UTF-8, two bytes for one character.
const std::string micro = "\xC2\xB5";

// The scale is a power of ten relative to the metre, so -2 means centimetres and -6 micrometres.
// compute runs last, once the unit and both sizes are set.
PixelCalibration calibration(float width, float height, int scale) {
  PixelCalibration c;
  LengthUnit unit;
  unit.setScale(scale);
  c.setLengthUnit(unit);
  c.setPixelWidth(width);
  c.setPixelHeight(height);
  c.compute();
  return c;
}

// The header is copied, changed and set back as a whole, which keeps its other fields.
Image calibrated(Image image, const PixelCalibration& c) {
  ImageHeader header = image.getHeader();
  header.setPixelCalibration(c);
  image.setHeader(header);
  return image;
}

// An image whose bytes follow a pattern.
Image patterned(int width, int height, int depth) {
  Image image(width, height, depth);
  // The cast keeps the value modulo 256: i = 20 gives 265 - 256 = 9. As 13 is odd, 256 consecutive
  // bytes are all different, so swapped or shifted samples show up.
  for (size_t i = 0; i < image.dataLength(); ++i) image.getData()[i] = static_cast<unsigned char>(i * 13 + 5);
  return image;
}

}  // namespace

TEST(ImageWriter, GreyImageWithTheDefaultCalibration) {
  TemporaryFolder dir;
  const std::string path = dir.file("grey.tif");
  const Image image = patterned(5, 3, 8);
  ImageWriter().write(image, path, false);
  const TiffTags tags(path);
  EXPECT_EQ(tags.photometric, PHOTOMETRIC_MINISBLACK);
  EXPECT_EQ(tags.samples, 1);
  EXPECT_EQ(tags.bits, 8);
  EXPECT_EQ(tags.width, 5u);
  EXPECT_EQ(tags.height, 3u);
  EXPECT_EQ(tags.planar, PLANARCONFIG_CONTIG);
  // A pixel size of 1 gives resolution 1. TIFF has no unit for metres, so the tag says none and
  // the description carries the unit.
  EXPECT_EQ(tags.xResolution, 1.0f);
  EXPECT_EQ(tags.yResolution, 1.0f);
  EXPECT_TRUE(tags.hasUnit);
  EXPECT_EQ(tags.resolutionUnit, RESUNIT_NONE);
  EXPECT_EQ(tags.description, "unit=m");
  EXPECT_EQ(tags.pages, 1u);
  EXPECT_EQ(tags.pixels, std::vector<uint8_t>(image.getData(), image.getData() + image.dataLength()));
}

TEST(ImageWriter, PaletteIsWrittenWith256Entries) {
  TemporaryFolder dir;
  Image image = patterned(4, 4, 8);
  image.setGrayscale(256);
  ImageWriter().write(image, dir.file("ramp.tif"), false);
  const TiffTags ramp(dir.file("ramp.tif"));
  EXPECT_EQ(ramp.photometric, PHOTOMETRIC_PALETTE);
  ASSERT_EQ(ramp.colormap.size(), 768u);
  for (int c = 0; c < 3; ++c) {
    // The tag stores all reds, then all greens, then all blues. An 8-bit level moves into the high
    // byte, so 255 becomes 255 * 256 = 65280 and not 65535.
    EXPECT_EQ(ramp.colormap[256 * c + 255], 65280);
    EXPECT_EQ(ramp.colormap[256 * c + 7], 7 * 256);
  }
  // A short palette is padded with black entries: libtiff always reads 3 x 256 levels.
  Image two = imageOf(2, 1, 8, {0, 1});
  two.setColormap(Colormap::cold2Hot(4));
  ImageWriter().write(two, dir.file("short.tif"), false);
  const TiffTags padded(dir.file("short.tif"));
  ASSERT_EQ(padded.colormap.size(), 768u);
  EXPECT_EQ(padded.colormap[0], 0);
  // Offset 512 is blue of entry 0, and 256 + 1 is green of entry 1.
  EXPECT_EQ(padded.colormap[512], 255 * 256);
  EXPECT_EQ(padded.colormap[256 + 1], 255 * 256);
  // The levels are unsigned, so a sum of 0 proves that red, green and blue are each 0.
  for (int i = 4; i < 256; ++i)
    EXPECT_EQ(padded.colormap[i] + padded.colormap[256 + i] + padded.colormap[512 + i], 0);
}

TEST(ImageWriter, CalibrationAsResolutionAndUnit) {
  TemporaryFolder dir;
  // Resolution is the reciprocal of the pixel size: 1 / 0.5 = 2 and 1 / 0.25 = 4 pixels per
  // centimetre.
  const Image colour = calibrated(patterned(3, 2, 24), calibration(0.5f, 0.25f, -2));
  ImageWriter().write(colour, dir.file("cm.tif"), false);
  const TiffTags cm(dir.file("cm.tif"));
  EXPECT_EQ(cm.photometric, PHOTOMETRIC_RGB);
  EXPECT_EQ(cm.samples, 3);
  EXPECT_EQ(cm.xResolution, 2.0f);
  EXPECT_EQ(cm.yResolution, 4.0f);
  EXPECT_EQ(cm.resolutionUnit, RESUNIT_CENTIMETER);
  // The centimetre has a TIFF unit of its own, so no description is needed.
  EXPECT_FALSE(cm.description.has_value());

  const Image rgba = calibrated(patterned(3, 2, 32), calibration(2, 2, -6));
  ImageWriter().write(rgba, dir.file("um.tif"), false);
  const TiffTags um(dir.file("um.tif"));
  EXPECT_EQ(um.samples, 4);
  EXPECT_EQ(um.photometric, PHOTOMETRIC_RGB);
  EXPECT_EQ(um.resolutionUnit, RESUNIT_NONE);
  EXPECT_EQ(um.description, "unit=" + micro + "m");
  EXPECT_EQ(um.pixels, std::vector<uint8_t>(rgba.getData(), rgba.getData() + rgba.dataLength()));
}

TEST(ImageWriter, SixteenBitsAsOneGreySample) {
  TemporaryFolder dir;
  Image deep(3, 2, 16);
  auto* values = reinterpret_cast<unsigned short*>(deep.getData());
  // The values run from 1 to 60001, which fits in 16 bits and sets the high byte from the second
  // value on, so a lost or swapped byte changes the result.
  for (int i = 0; i < 6; ++i) values[i] = static_cast<unsigned short>(i * 12000 + 1);
  ImageWriter().write(deep, dir.file("deep.tif"), false);
  const TiffTags tags(dir.file("deep.tif"));
  EXPECT_EQ(tags.bits, 16);
  EXPECT_EQ(tags.samples, 1);
  EXPECT_EQ(tags.photometric, PHOTOMETRIC_MINISBLACK);
  Image back;
  ImageReader().read(back, dir.file("deep.tif"));
  ASSERT_EQ(back.getDepth(), 16);
  EXPECT_EQ(std::vector<unsigned short>(values, values + 6),
            std::vector<unsigned short>(reinterpret_cast<unsigned short*>(back.getData()),
                                        reinterpret_cast<unsigned short*>(back.getData()) + 6));
}

TEST(ImageWriter, RoundTripKeepsPixelsPaletteAndCalibration) {
  TemporaryFolder dir;
  struct Case {
    Image image;
    PixelCalibration calibration;
  };
  Image indexed = patterned(7, 5, 8);
  indexed.setColormap(Colormap::fire());
  // The sizes are powers of two, so the reciprocal stored in the file and its inverse are exact in
  // float and can be compared for equality. The cases cover grey, palette, 24-bit and 32-bit
  // images, each with a different unit.
  const Case cases[] = {{patterned(7, 5, 8), calibration(0.125f, 0.25f, -3)},
                        {indexed, calibration(0.5f, 0.5f, -2)},
                        {patterned(7, 5, 24), calibration(4, 2, -9)},
                        {patterned(6, 5, 32), calibration(0.25f, 0.25f, 0)}};
  for (const Case& c : cases) {
    const std::string path = dir.file("round.tif");
    // The cases share one path, so from the second case on the write must be allowed to overwrite.
    ImageWriter().write(calibrated(c.image, c.calibration), path, true);
    Image back;
    ImageReader().read(back, path);
    EXPECT_EQ(back.getDepth(), c.image.getDepth());
    EXPECT_EQ(back.getSize(), c.image.getSize());
    EXPECT_EQ(std::vector<unsigned char>(back.getData(), back.getData() + back.dataLength()),
              std::vector<unsigned char>(c.image.getData(), c.image.getData() + c.image.dataLength()));
    EXPECT_EQ(back.isIndexed(), c.image.isIndexed());
    if (c.image.isIndexed()) {
      // This compares the palettes by content; the pointers belong to different images.
      EXPECT_EQ(*back.getColormap(), *c.image.getColormap());
    }
    EXPECT_EQ(back.getHeader().getPixelCalibration(), c.calibration);
    EXPECT_EQ(back.getHeader().getPixelCalibration().getLengthUnit(), c.calibration.getLengthUnit());
  }
}

TEST(ImageWriter, OtherProgramsReadWhatItWrites) {
  TemporaryFolder dir;
  Image indexed = patterned(5, 3, 8);
  indexed.setColormap(Colormap::flag());
  // The depth here is per sample, as identify reports it, so the 24-bit and 32-bit images both
  // expect 8. For those two the bits text checks the sample count instead.
  const struct {
    Image image;
    const char* name;
    const char* photometric;
    const char* bits;
    int depth;
  } cases[] = {
      {patterned(5, 3, 8), "grey.tif", "Photometric Interpretation: min-is-black", "Bits/Sample: 8", 8},
      {indexed, "palette.tif", "Photometric Interpretation: palette color (RGB from colormap)",
       "Bits/Sample: 8", 8},
      {patterned(5, 3, 24), "rgb.tif", "Photometric Interpretation: RGB color", "Samples/Pixel: 3", 8},
      {patterned(5, 3, 32), "rgba.tif", "Photometric Interpretation: RGB color", "Samples/Pixel: 4", 8},
      {patterned(5, 3, 16), "deep.tif", "Photometric Interpretation: min-is-black", "Bits/Sample: 16", 16}};
  for (const auto& c : cases) {
    const std::string path = dir.file(c.name);
    ImageWriter().write(c.image, path, false);
    // Diagnostics go to the error stream; merging it into the output lets the searches for Error
    // and Warning see them.
    const std::string info = commandOutput("tiffinfo " + path + " 2>&1");
    EXPECT_NE(info.find("Image Width: 5 Image Length: 3"), std::string::npos) << info;
    EXPECT_NE(info.find(c.photometric), std::string::npos) << info;
    EXPECT_NE(info.find(c.bits), std::string::npos) << info;
    EXPECT_EQ(info.find("Error"), std::string::npos) << info;
    EXPECT_EQ(info.find("Warning"), std::string::npos) << info;
    EXPECT_EQ(commandOutput("identify -format '%w %h %z' " + path + " 2>&1"), "5 3 " + std::to_string(c.depth))
        << c.name;
  }
}

TEST(ImageWriter, OverwriteFlagAndOpenFailure) {
  TemporaryFolder dir;
  const std::string path = dir.file("kept.tif");
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // writer runs.
  std::ofstream(path) << "old content";
  expectFileError<FileWriteError>([&] { ImageWriter().write(patterned(2, 2, 8), path, false); },
                                  "File already exists", where, path);
  EXPECT_EQ(contentOf(path), "old content");
  ImageWriter().write(patterned(2, 2, 8), path, true);
  EXPECT_EQ(TiffTags(path).width, 2u);

  const std::string nowhere = dir.file("missing/a.tif");
  // Permission to overwrite does not create folders: the open fails and the system's reason is
  // appended to the message.
  expectFileError<FileWriteError>([&] { ImageWriter().write(patterned(2, 2, 8), nowhere, true); },
                                  "Cannot open file for writing: No such file or directory", where,
                                  nowhere);
  expectError<SizeError>([&] { ImageWriter().write(Image(), dir.file("empty.tif"), true); },
                         "Cannot write an image without pixels", where);
  // A zero width with a valid height and depth counts as no pixels too, just like a default image.
  expectError<SizeError>([&] { ImageWriter().write(Image(0, 4, 8), dir.file("empty.tif"), true); },
                         "Cannot write an image without pixels", where);
}

TEST(ImageWriter, AFailedWriteNamesTheFileAndTheCauseAndLeavesNoPartialFile) {
  TemporaryFolder dir;
  const std::string fresh = dir.file("full.tif"), kept = dir.file("kept.tif");
  std::ofstream(kept) << "old content";
  // One path is new and the other already has content, because a failed write must remove its
  // traces in the first case and preserve the old file in the second.
  for (const std::string& path : {fresh, kept}) {
    std::unique_ptr<FileWriteError> caught;
    try {
      // The pixels take 200 * 200 * 3 = 120000 bytes, so the limit of 20000 is hit partway
      // through. The limit ends with the try block, before the handler and the checks run.
      const FileSizeLimit full(20000);
      ImageWriter().write(patterned(200, 200, 24), path, true);
    } catch (const FileWriteError& error) {
      // The error is copied because the caught object does not outlive the handler.
      caught = std::make_unique<FileWriteError>(error);
    }
    ASSERT_TRUE(caught) << "the write was reported as a success";
    EXPECT_EQ(caught->getWhere(), where);
    EXPECT_EQ(caught->getFilename(), path);
    const std::string what = caught->getWhat();
    // rfind with position 0 tests for a prefix. The wording up to the colon may vary; the text
    // after it must be the system's reason.
    EXPECT_EQ(what.rfind("Cannot write TIFF", 0), 0u) << what;
    EXPECT_EQ(what.substr(what.find(':') + 1), " File too large") << what;
  }
  // The listing would also reveal a leftover temporary file, not just a partial one under the
  // final name.
  EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"kept.tif"});
  EXPECT_EQ(contentOf(kept), "old content");
}

TEST(ImageWriter, ReplacesTheFileThatALinkNamesAndRefusesWhatIsNoRegularFile) {
  TemporaryFolder dir;
  const std::string target = dir.file("target.tif"), link = dir.file("link.tif");
  std::ofstream(target) << "old content";
  // A relative link target is resolved from the folder of the link, not from the working
  // directory.
  ASSERT_EQ(symlink("target.tif", link.c_str()), 0);
  ImageWriter().write(patterned(3, 2, 8), link, true);
  // The link itself must survive: replacing it with a regular file would leave target.tif with its
  // old content.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(TiffTags(target).width, 3u);

  const std::string fifo = dir.file("fifo.tif");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for writing normally waits for a reader, so it has to be refused before such an
  // open. The folder itself is the second refused path.
  for (const std::string& refused : {fifo, dir.name()})
    expectFileError<FileWriteError>([&] { ImageWriter().write(patterned(2, 2, 8), refused, true); },
                                    "Cannot open file for writing: Not a regular file", where, refused);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"fifo.tif", "link.tif", "target.tif"}));
}

TEST(ImageWriter, WriteFileJoinsDirectoryAndName) {
  TemporaryFolder dir;
  const Image image = patterned(2, 3, 8);
  image.writeFile("plain.tif", dir.name(), false);
  image.writeFile("slash.tif", dir.name() + "/", false);
  EXPECT_EQ(TiffTags(dir.file("plain.tif")).height, 3u);
  EXPECT_EQ(TiffTags(dir.file("slash.tif")).height, 3u);
  const std::string cwdName = "vellora-writefile-test.tif";
  // This file lands in the working directory, outside the temporary folder. Overwriting is allowed
  // in case an earlier run left it behind, and it is removed by hand below.
  image.writeFile(cwdName, "", true);
  EXPECT_EQ(TiffTags(cwdName).height, 3u);
  std::remove(cwdName.c_str());
  // An empty directory adds no slash, since "/a.tif" would point to the root. Otherwise a slash is
  // added just when the directory does not already end in one.
  EXPECT_EQ(Image::joinPath("", "a.tif"), "a.tif");
  EXPECT_EQ(Image::joinPath("out", "a.tif"), "out/a.tif");
  EXPECT_EQ(Image::joinPath("out/", "a.tif"), "out/a.tif");
  EXPECT_EQ(Image::joinPath("/", "a.tif"), "/a.tif");
}
