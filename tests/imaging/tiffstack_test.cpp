/*
 * Saves volumes as multi-page TIFF stacks, loads stacks back, and checks voxels, calibration, tags
 * and errors. Saved files are read through libtiff itself, all pages by stackTags and the first
 * page's pixels by TiffTags, so a mistake shared by saving and loading cannot hide in a round
 * trip. Loading tests go the other way and build their input with writeTiff. File tests work in a
 * temporary folder, and the error tests compare the message and its origin as well as the type.
 * The last test uses stored stacks and, where Python has the needed modules, an external script.
 */
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "core/fileformaterror.h"
#include "core/fileinfo.h"
#include "core/filereaderror.h"
#include "core/filewriteerror.h"
#include "imaging/deptherror.h"
#include "tests/common/filesizelimit.h"
#include "tests/common/testing.h"
#include "tests/imaging/image_testing.h"
#include "tests/imaging/tiff_testing.h"
#include "tests/imaging/volume_testing.h"
#include "tests/imaging/voxelmatrix_testing.h"

using namespace voxeltest;
using namespace volumetest;

namespace {

// The origins that errors report, compared as exact text. They name T and not the element type, so
// one constant serves volumes of different types.
const char* const saveWhere = "void VoxelMatrix<T>::saveAsTiff(...) const";
const char* const loadWhere = "void VoxelMatrix<T>::loadTiffStackFile(const string&)";

// The tags of every page as libtiff reads them.
struct StackTags {
  uint16_t page = 0, pages = 0, compression = 0, predictor = 0, unit = 0;
  uint32_t subfileType = 0;
  float xResolution = 0, yResolution = 0;
  std::string description;
};

// A file that cannot be opened gives an empty list instead of an error, so a caller sees it as a
// wrong page count.
std::vector<StackTags> stackTags(const std::string& path) {
  std::vector<StackTags> all;
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  if (!tif) return all;
  // TIFFOpen has already read the first directory, so the body runs before the first advance.
  // TIFFReadDirectory returns 0 after the last page and ends the loop.
  do {
    StackTags t;
    TIFFGetField(tif, TIFFTAG_PAGENUMBER, &t.page, &t.pages);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &t.compression);
    // The predictor tag belongs to particular compression codecs and libtiff does not know it for
    // an uncompressed page. It is then left at 0, which the save test relies on.
    if (t.compression != COMPRESSION_NONE) TIFFGetField(tif, TIFFTAG_PREDICTOR, &t.predictor);
    TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &t.unit);
    TIFFGetField(tif, TIFFTAG_SUBFILETYPE, &t.subfileType);
    TIFFGetField(tif, TIFFTAG_XRESOLUTION, &t.xResolution);
    TIFFGetField(tif, TIFFTAG_YRESOLUTION, &t.yResolution);
    char* text = nullptr;
    // Copied at once, because the text belongs to the current directory and does not survive the
    // move to the next page.
    if (TIFFGetField(tif, TIFFTAG_IMAGEDESCRIPTION, &text)) t.description = text;
    all.push_back(t);
  } while (TIFFReadDirectory(tif));
  TIFFClose(tif);
  return all;
}

// The scale is a power of ten of the metre, so -6 is a micrometre and -3 a millimetre. Replacing
// the unit leaves the three numbers alone: a width of 0.25 stays 0.25.
VoxelCalibration calibrationIn(int scale, float height, float width, float depth) {
  VoxelCalibration c = millimetres(height, width, depth);
  LengthUnit unit;
  unit.setScale(scale);
  c.setLengthUnit(unit);
  return c;
}

void expectCalibration(const VoxelCalibration& c, const VoxelCalibration& expected) {
  EXPECT_EQ(c.getLengthUnit().getScale(), expected.getLengthUnit().getScale());
  // Sizes pass through reciprocal resolutions and decimal text in the file, so they come back
  // close but not always bit for bit.
  for (int d = 0; d < 3; ++d) EXPECT_NEAR(c.getVoxelSize()[d], expected.getVoxelSize()[d], 1e-5) << d;
}

template <class T>
class TiffStacks : public ::testing::Test {};
TYPED_TEST_SUITE(TiffStacks, VoxelTypes);

}  // namespace

TYPED_TEST(TiffStacks, RoundTripWithTheirCalibrationUnderADecimalComma) {
  using T = TypeParam;
  TemporaryFolder dir;
  VoxelMatrix<T> volume = calibratedPatternVolume<T>(4, 5, 3);
  // Lives until the end of the test, so both saving and loading run under the decimal comma. The
  // spacing in the description must still be written and parsed with a point.
  const GlobalDecimalComma comma;
  volume.saveAsTiff(dir.file("s.tif"), false, false);
  // The target starts with another size and its own content, so loading must resize and overwrite
  // it.
  VoxelMatrix<T> loaded = patternVolume<T>(1, 1, 1);
  loaded.loadTiffStackFile(dir.file("s.tif"));
  EXPECT_EQ(loaded, volume);
  expectCalibration(loaded.getVoxelCalibration(), fixtureCalibration());
  // The general load function has to reach the same result from a default-constructed matrix.
  VoxelMatrix<T> throughLoad;
  throughLoad.load(dir.file("s.tif"));
  EXPECT_EQ(throughLoad, volume);
}

TEST(TiffStackSave, EveryPageCarriesItsNumberTheDescriptionAndTheResolutions) {
  TemporaryFolder dir;
  VoxelMatrix<float> volume = patternVolume<float>(4, 5, 3);
  volume.setVoxelCalibration(calibrationIn(-6, 0.5f, 0.25f, 0.5f));
  // The second argument turns on LZW compression and the third permits replacing an existing file.
  // Both variants must carry the same tags.
  volume.saveAsTiff(dir.file("plain.tif"), false, false);
  volume.saveAsTiff(dir.file("lzw.tif"), true, false);
  // The spacing is the voxel depth with six decimals. Width and height do not appear here but as
  // resolutions, the reciprocals 1 / 0.25 = 4 and 1 / 0.5 = 2 checked below.
  const std::string description = "ImageJ=1.47v\nimages=3\nslices=3\nunit=micron\nspacing=0.500000\nloop=false";
  for (const char* name : {"plain.tif", "lzw.tif"}) {
    const std::vector<StackTags> pages = stackTags(dir.file(name));
    ASSERT_EQ(pages.size(), 3u) << name;
    for (uint16_t k = 0; k < 3; ++k) {
      // Page numbers count from 0 and are stored together with the total.
      EXPECT_EQ(pages[k].page, k);
      EXPECT_EQ(pages[k].pages, 3);
      EXPECT_EQ(pages[k].subfileType, 1u);
      EXPECT_EQ(pages[k].unit, RESUNIT_NONE);
      EXPECT_FLOAT_EQ(pages[k].xResolution, 4.0f);
      EXPECT_FLOAT_EQ(pages[k].yResolution, 2.0f);
      EXPECT_EQ(pages[k].description, description);
    }
    const bool lzw = std::string(name) == "lzw.tif";
    EXPECT_EQ(pages[0].compression, lzw ? COMPRESSION_LZW : COMPRESSION_NONE);
    // The 0 means that stackTags did not ask for the tag, not that the file stores a 0.
    EXPECT_EQ(pages[0].predictor, lzw ? PREDICTOR_HORIZONTAL : 0);
    const TiffTags first(dir.file(name));
    EXPECT_EQ(first.width, 5u);
    EXPECT_EQ(first.height, 4u);
    // Row 1, column 2 lies at 1 * 5 + 2, as rows of 5 bytes follow each other. It also catches
    // swapped rows and columns.
    EXPECT_EQ(first.pixels[5 + 2], patternValue(1, 2, 0));
  }
  for (const auto& c : std::vector<std::pair<int, std::string>>{{-3, "mm"}, {0, "m"}, {-2, "cm"}, {-9, "nm"}}) {
    volume.setVoxelCalibration(calibrationIn(c.first, 1, 1, 12.25f));
    // The same name is written four times, which works only because replacing is allowed.
    volume.saveAsTiff(dir.file("u.tif"), false, true);
    EXPECT_NE(stackTags(dir.file("u.tif"))[0].description.find("unit=" + c.second + "\nspacing=12.250000"),
              std::string::npos)
        << c.second;
  }
}

// Floats lose their fraction, so 3.9 gives 3 and 255.5 gives 255 without rounding up. Integers
// keep the low eight bits: 300 = 256 + 44 gives 44, -2 gives 254 and the char -1 gives 255.
TEST(TiffStackSave, LevelsAreTheLowBitsOrTheTruncatedValue) {
  TemporaryFolder dir;
  VoxelMatrix<float> floats(1, 2, 1);
  floats(0, 0, 0) = 3.9f, floats(0, 1, 0) = 255.5f;
  VoxelMatrix<int> ints(1, 2, 1);
  ints(0, 0, 0) = 300, ints(0, 1, 0) = -2;
  VoxelMatrix<char> chars(1, 2, 1);
  chars(0, 0, 0) = char(-1), chars(0, 1, 0) = 7;
  floats.saveAsTiff(dir.file("f.tif"), false, false);
  ints.saveAsTiff(dir.file("i.tif"), false, false);
  chars.saveAsTiff(dir.file("c.tif"), false, false);
  EXPECT_EQ(TiffTags(dir.file("f.tif")).pixels, (std::vector<uint8_t>{3, 255}));
  EXPECT_EQ(TiffTags(dir.file("i.tif")).pixels, (std::vector<uint8_t>{44, 254}));
  EXPECT_EQ(TiffTags(dir.file("c.tif")).pixels, (std::vector<uint8_t>{255, 7}));
}

TEST(TiffStackSave, RefusesExistingUnwritableAndFullFiles) {
  TemporaryFolder dir;
  const VoxelMatrix<unsigned char> volume = patternVolume<unsigned char>(3, 3, 2);
  // Two bytes that are no TIFF, so any write by the refused save would show in the comparison that
  // follows.
  writeBytes(dir.file("old.tif"), {9, 9});
  expectFileError<FileWriteError>([&] { volume.saveAsTiff(dir.file("old.tif"), false, false); }, "File already exists",
                                  saveWhere, dir.file("old.tif"));
  EXPECT_EQ(fileBytes(dir.file("old.tif")), (std::vector<uint8_t>{9, 9}));
  volume.saveAsTiff(dir.file("old.tif"), false, true);
  EXPECT_EQ(stackTags(dir.file("old.tif")).size(), 2u);
  expectFileError<FileWriteError>([&] { volume.saveAsTiff(dir.file("no/s.tif"), false, true); },
                                  "Cannot open file for writing: No such file or directory", saveWhere,
                                  dir.file("no/s.tif"));
  // Permission to replace covers regular files only. The device is refused by its kind, before a
  // write to it could fail.
  expectFileError<FileWriteError>([&] { volume.saveAsTiff("/dev/full", false, true); },
                                  "Cannot open file for writing: Not a regular file", saveWhere,
                                  "/dev/full");
  // A full disk: the old stack stays whole and a new one is not left behind.
  const std::vector<uint8_t> before = fileBytes(dir.file("old.tif"));
  // The first name tests replacing an existing stack and the second creating a new one, both
  // running into the size limit.
  for (const char* name : {"old.tif", "new.tif"}) {
    std::string what;
    try {
      // The limit lasts only for the try block, so the reads and checks after it run without it.
      const FileSizeLimit full(200);
      volume.saveAsTiff(dir.file(name), false, true);
    } catch (const FileWriteError& error) {
      EXPECT_EQ(error.getFilename(), dir.file(name));
      EXPECT_EQ(error.getWhere(), saveWhere);
      what = error.getWhat();
    }
    // Compares just the part after the first colon, leaving the wording before it open. If nothing
    // is thrown the text stays empty and the comparison fails.
    EXPECT_EQ(what.substr(what.find(':') + 1), " File too large") << name << ": " << what;
  }
  EXPECT_EQ(fileBytes(dir.file("old.tif")), before);
  // The folder listing rules out both a partial new.tif and any leftover working file.
  EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"old.tif"});
  // An empty volume has no page to write, yet saving it succeeds and creates the file.
  VoxelMatrix<unsigned char>().saveAsTiff(dir.file("none.tif"), false, false);
  EXPECT_TRUE(FileInfo::fileExists(dir.file("none.tif")));
}

TEST(TiffStackLoad, SixteenBitPagesSingleOnesAndTheSpacingDefault) {
  TemporaryFolder dir;
  TiffPage deep;
  deep.bits = 16, deep.width = 2, deep.height = 1;
  // Low byte first, so on a little-endian host the two samples are 0x1234 and 0xffff. libtiff
  // creates the file in the host's byte order and the bytes pass through unchanged.
  deep.pixels = {0x34, 0x12, 0xff, 0xff};
  writeTiff(dir.file("deep.tif"), std::vector<TiffPage>{deep, deep});
  VoxelMatrix<unsigned short> shorts;
  shorts.loadTiffStackFile(dir.file("deep.tif"));
  EXPECT_EQ(voxelValues(shorts), (std::vector<long double>{0x1234, 0xffff, 0x1234, 0xffff}));
  VoxelMatrix<unsigned char> bytes;
  bytes.loadTiffStackFile(dir.file("deep.tif"));
  // Loading 16-bit samples into bytes keeps the low half: 0x1234 becomes 0x34.
  EXPECT_EQ(bytes(0, 0, 1), 0x34);
  // No spacing key, or a single page: depth 1.
  EXPECT_EQ(shorts.getVoxelCalibration().getVoxelDepth(), 1.0f);
  VoxelMatrix<float> one = patternVolume<float>(2, 2, 1);
  // The depth of 7 is lost in a stack of one page and comes back as 1, while the millimetre unit
  // survives.
  VoxelCalibration spaced = millimetres(1, 1, 7);
  one.setVoxelCalibration(spaced);
  one.saveAsTiff(dir.file("one.tif"), false, false);
  VoxelMatrix<float> loaded;
  loaded.loadTiffStackFile(dir.file("one.tif"));
  EXPECT_EQ(loaded.getVoxelCalibration().getVoxelDepth(), 1.0f);
  EXPECT_EQ(loaded.getVoxelCalibration().getLengthUnit().getScale(), -3);
}

// The mismatch sits on the last page in both stacks, so a loader that filled the matrix page by
// page would have changed it before failing. Pages in the messages count from 0.
TEST(TiffStackLoad, EveryPageIsCheckedBeforeTheMatrixChanges) {
  TemporaryFolder dir;
  TiffPage first, wider, deeper, rgb16;
  wider.width = 4;
  deeper.bits = 16;
  rgb16.bits = 16, rgb16.samples = 3, rgb16.photometric = PHOTOMETRIC_RGB;
  writeTiff(dir.file("wide.tif"), std::vector<TiffPage>{first, first, wider});
  writeTiff(dir.file("deep.tif"), std::vector<TiffPage>{first, deeper});
  writeTiff(dir.file("rgb16.tif"), rgb16);
  const VoxelMatrix<int> original = patternVolume<int>(2, 2, 2);
  // One volume goes through all the failing loads and is compared with the original once, after
  // the fourth.
  VoxelMatrix<int> volume = original;
  expectFileError<FileFormatError>([&] { volume.loadTiffStackFile(dir.file("wide.tif")); },
                                   "TIFF page 2 differs from the first page", loadWhere, dir.file("wide.tif"));
  expectFileError<FileFormatError>([&] { volume.load(dir.file("deep.tif")); },
                                   "TIFF page 1 differs from the first page", loadWhere, dir.file("deep.tif"));
  expectError<DepthError>([&] { volume.loadTiffStackFile(dir.file("rgb16.tif")); }, "Invalid depth value", loadWhere);
  // The header of a microscope file comes from its information block, which may say otherwise.
  TiffPage microscope;
  microscope.lsmBlock.assign(64, 0);
  const int32_t words[] = {0x0400494C, 64, 5, 2, 1, 1};
  // The six words fill the first 24 bytes in the host's byte order and the remaining 40 stay zero.
  std::memcpy(microscope.lsmBlock.data(), words, sizeof words);
  writeTiff(dir.file("lsm.tif"), microscope);
  expectFileError<FileFormatError>([&] { capturedOutput([&] { volume.loadTiffStackFile(dir.file("lsm.tif")); }); },
                                   "TIFF page 0 differs from the file header", loadWhere, dir.file("lsm.tif"));
  EXPECT_EQ(volume, original);
  // The two entry points report a missing file differently. Loading a stack directly passes on the
  // header reader's error, with the call stack showing the way through setFilename, while load
  // reports the failure under its own name.
  const std::string missing = dir.file("missing.TIFF");
  const FileReadError error = expectFileError<FileReadError>(
      [&] { volume.loadTiffStackFile(missing); }, "Cannot open file for reading",
      "void ImageReader::readHeader(ImageHeader&,const string&)", missing);
  EXPECT_NE(error.callStack().find("void ImageSourceFile::setFilename(const string&)"), std::string::npos);
  expectFileError<FileReadError>([&] { volume.load(missing); }, "Cannot open file for reading",
                                 "void VoxelMatrix<T>::load(const string&)", missing);
}

// Stacks that another program wrote, and one written here read back by the committed oracle.
TEST(TiffStackOracle, ForeignStacksLoadAndOursPassTiffinfoAndTifffile) {
  VoxelMatrix<unsigned char> foreign;
  foreign.load(fixture("stack/imagej.tif"));
  EXPECT_EQ(foreign, patternVolume<unsigned char>(6, 7, 4));
  expectCalibration(foreign.getVoxelCalibration(), fixtureCalibration());
  VoxelMatrix<unsigned short> deep;
  deep.load(fixture("stack/deep.tif"));
  ASSERT_EQ(sizesOf(deep.getSize()), (std::vector<int>{3, 4, 2}));
  // The samples start at 1000, beyond a byte, so a loader that narrowed them to eight bits would
  // fail here.
  EXPECT_EQ(deep(2, 3, 1), 1000 + patternValue(2, 3, 1) * 300);
  // Placed after the stored stacks so that those are checked on any machine. A nonzero exit, from
  // a missing interpreter or a missing module, skips only the external check.
  if (std::system("/usr/bin/python3 -c 'import numpy, tifffile' 2>/dev/null") != 0) GTEST_SKIP() << "no tifffile";
  TemporaryFolder dir;
  VoxelMatrix<short> ours = patternVolume<short>(6, 7, 4);
  // The script receives the sizes 6, 7 and 4, the unit, the spacing 1.5 and the resolutions 1 /
  // 0.25 = 4 and 1 / 0.5 = 2. A change to these values must be repeated in the command.
  ours.setVoxelCalibration(calibrationIn(-6, 0.5f, 0.25f, 1.5f));
  ours.saveAsTiff(dir.file("ours.tif"), false, false);
  const std::string command = "/usr/bin/python3 " + fixture("check_written.py") + " stack " + dir.file("ours.tif") +
                              " 6 7 4 micron 1.500000 4 2";
  EXPECT_EQ(std::system(command.c_str()), 0);
}
