/*
 * Checks how image sources describe pixels on disk and how ImageReader loads what they name. The
 * tests write small TIFF files into a temporary folder and set a filename on a source, which reads
 * the header at once, so size, depth, palette and calibration are known before pixels are loaded.
 * Stack sources also need a plane number before they count as defined, and a wrong number is
 * reported by the read, not by the setter. Pixels are compared with the pattern that was written,
 * errors by type, message and reporting function.
 */
#include "imaging/imagesource.h"

#include <memory>

#include "core/fileformaterror.h"
#include "core/filereaderror.h"
#include "core/rangeerror.h"
#include "core/usageerror.h"
#include "imaging/deptherror.h"
#include "imaging/imagereader.h"
#include "imaging/imagesourcefile.h"
#include "imaging/imagesourcetiffstackplane.h"
#include "tests/common/testing.h"
#include "tests/imaging/image_testing.h"
#include "tests/imaging/tiff_testing.h"

namespace {

// Call stack entries are numbered from 0 at the function that threw, so this is the second line:
// the setter that asked for the header.
const char* const setCall = "[1] void ImageSourceFile::setFilename(const string&)";
const char* const pageWhere = "void ImageReader::read(Image&, const ImageSourceTiffStackPlane&)";

// The pixels stay unset here; a page written this way is expected to read back as patternOf(page).
TiffPage colourPage(uint32_t width, uint32_t height) {
  TiffPage page;
  page.width = width, page.height = height, page.samples = 3, page.photometric = PHOTOMETRIC_RGB;
  return page;
}

// Pages of the same shape with different pixels.
std::vector<TiffPage> stackOf(int pages, TiffPage page) {
  std::vector<TiffPage> stack;
  for (int k = 0; k < pages; ++k) {
    // The page is a by-value copy, so refilling its pixels on each turn leaves the caller's page
    // alone.
    page.pixels = patternOf(page);
    // The sum wraps at 256: with k = 2 a byte of 200 becomes 280 - 256 = 24. Up to 32 pages differ
    // from one another; page 32 would equal page 0, because 40 * 32 is a multiple of 256.
    for (uint8_t& byte : page.pixels) byte = uint8_t(byte + 40 * k);
    stack.push_back(page);
  }
  return stack;
}

std::vector<uint8_t> bytesOf(const Image& image) {
  return std::vector<uint8_t>(image.getData(), image.getData() + image.dataLength());
}

// A kind that no reader knows.
class OtherSource : public ImageSource {
 public:
  ImageSource* clone() const override { return new OtherSource; }
  // The dispatch in ImageReader goes by this number, and it reappears in the error text.
  int getType() const override { return 2; }
  bool isDefined() const override { return true; }
  int getSize1() const override { return 1; }
  int getSize2() const override { return 1; }
  int getDepth() const override { return 8; }
  const Colormap* getColormap() const override { return nullptr; }
};

}  // namespace

TEST(ImageSourceFile, AnswersFromTheFileHeader) {
  ImageSourceFile source;
  EXPECT_FALSE(source.isDefined());
  EXPECT_EQ(source.getType(), 0);
  EXPECT_EQ(source.getSize1(), 0);
  EXPECT_EQ(source.getSize2(), 0);
  EXPECT_EQ(source.getDepth(), 0);
  EXPECT_EQ(source.getColormap(), nullptr);
  EXPECT_EQ(source.getPixelCalibration(), PixelCalibration());
  TemporaryFolder dir;
  TiffPage page = colourPage(640, 480);
  // 4 pixels per centimetre make a pixel 1 / 4 = 0.25 wide.
  page.resolutionUnit = RESUNIT_CENTIMETER, page.xResolution = 4, page.yResolution = 4;
  writeTiff(dir.file("photo.tif"), page);
  source.setFilename(dir.file("photo.tif"));
  EXPECT_TRUE(source.isDefined());
  // Size1 counts rows and Size2 columns, so a page 640 wide and 480 high gives 480 first.
  EXPECT_EQ(source.getSize1(), 480);
  EXPECT_EQ(source.getSize2(), 640);
  EXPECT_EQ(source.getSize()[0], 480);
  EXPECT_EQ(source.getSize()[1], 640);
  // The depth covers the whole pixel: 3 samples of 8 bits.
  EXPECT_EQ(source.getDepth(), 24);
  EXPECT_EQ(source.getColormap(), nullptr);
  EXPECT_EQ(source.getPixelCalibration().getPixelWidth(), 0.25f);

  Image image;
  // The cast picks the overload for the base class, so the read has to find the right reader from
  // the source itself.
  ImageReader().read(image, static_cast<const ImageSource&>(source));
  EXPECT_EQ(bytesOf(image), patternOf(page));
  EXPECT_EQ(image.getHeader().getPixelCalibration().getPixelWidth(), 0.25f);
}

TEST(ImageSourceFile, AFailedNameStaysSetWithoutSizes) {
  TemporaryFolder dir;
  ImageSourceFile source;
  const std::string missing = dir.file("missing.tif");
  const FileReadError error =
      expectFileError<FileReadError>([&] { source.setFilename(missing); }, "Cannot open file for reading",
                                     "void ImageReader::readHeader(ImageHeader&,const string&)", missing);
  // The first line of the stack was checked above through the error's origin; cutting it off
  // leaves the setter's entry.
  EXPECT_EQ(error.callStack().substr(error.callStack().find('\n') + 1), setCall);
  // For a plain file source, being defined means having a name. It says nothing about a readable
  // header, so callers must look at the sizes as well.
  EXPECT_TRUE(source.isDefined());
  EXPECT_EQ(source.getFilename(), missing);
  EXPECT_EQ(source.getSize1(), 0);
  EXPECT_EQ(source.getDepth(), 0);
}

TEST(ImageSourceFile, CopiesKeepTheirOwnHeader) {
  TemporaryFolder dir;
  TiffPage palette;
  palette.photometric = PHOTOMETRIC_PALETTE;
  // The file holds 256 levels of 16 bits for each of red, green and blue; 0x8000 comes back as its
  // high byte, 0x80.
  palette.colormap.assign(3 * 256, 0x8000);
  writeTiff(dir.file("palette.tif"), palette);
  writeTiff(dir.file("small.tif"), colourPage(2, 2));
  ImageSourceFile source;
  source.setFilename(dir.file("palette.tif"));
  ASSERT_NE(source.getColormap(), nullptr);
  const std::unique_ptr<ImageSource> clone(source.clone());
  ImageSourceFile copy;
  copy = source;
  // Renaming the source after cloning and assigning shows whether the copies share its header or
  // palette: they must still answer 3 columns and 8 bits, not the 2 x 2 colour page.
  source.setFilename(dir.file("small.tif"));
  for (const ImageSource* s :
       {static_cast<const ImageSource*>(clone.get()), static_cast<const ImageSource*>(&copy)}) {
    EXPECT_EQ(s->getSize2(), 3);
    EXPECT_EQ(s->getDepth(), 8);
    ASSERT_NE(s->getColormap(), nullptr);
    EXPECT_EQ(s->getColormap()->getRed()[9], 0x80);
  }
  EXPECT_EQ(source.getColormap(), nullptr);
  // Assigning an empty source has to clear the old sizes too, not just skip the copy.
  const ImageSourceFile empty;
  copy = empty;
  EXPECT_EQ(copy.getSize1(), 0);
}

TEST(ImageSourceTiffStackPlane, ReadsOnePageWithoutPaletteOrCalibration) {
  TemporaryFolder dir;
  TiffPage page;
  page.width = 4, page.height = 3, page.photometric = PHOTOMETRIC_PALETTE;
  page.colormap.assign(3 * 256, 0xffff);
  // Without a TIFF unit the description supplies one: 2 pixels per mm give a width of 1 / 2 = 0.5
  // at scale -3, the power of ten for millimetres.
  page.resolutionUnit = RESUNIT_NONE, page.xResolution = 2, page.yResolution = 2;
  page.description = "ImageJ=1.47v\nimages=3\nunit=mm\nspacing=0.5\n";
  const std::vector<TiffPage> pages = stackOf(3, page);
  const std::string path = dir.file("stack.tif");
  writeTiff(path, pages);

  ImageSourceTiffStackPlane source;
  EXPECT_EQ(source.getType(), 4);
  EXPECT_EQ(source.getPlane(), -1);
  EXPECT_EQ(source.getNumImages(), 0);
  source.setTiffStackFilename(path);
  // A filename alone is not enough, since the plane is still -1.
  EXPECT_FALSE(source.isDefined());
  source.setPlane(2);
  EXPECT_TRUE(source.isDefined());
  EXPECT_EQ(source.getNumImages(), 3);
  EXPECT_EQ(source.getVoxelSizeZ(), 0.5f);
  EXPECT_EQ(source.getPixelCalibration().getPixelWidth(), 0.5f);
  EXPECT_EQ(source.getPixelCalibration().getLengthUnit().getScale(), -3);
  ASSERT_NE(source.getColormap(), nullptr);

  ImageReader reader;
  ProgressLog log(reader);
  Image image;
  reader.read(image, static_cast<const ImageSource&>(source));
  EXPECT_EQ(bytesOf(image), pages[2].pixels);
  // Palette and calibration stay with the source; the image that was read is not indexed and has
  // the default calibration.
  EXPECT_FALSE(image.isIndexed());
  EXPECT_EQ(image.getHeader().getPixelCalibration(), PixelCalibration());
  // Start and finish are reported twice, as an outer and an inner pair around one step for each of
  // the 3 rows.
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"started", "started", "1/3", "2/3", "3/3", "finished", "finished"}));
}

TEST(ImageSourceTiffStackPlane, ClonesKeepTheFirstFileAndItsSpacing) {
  TemporaryFolder dir;
  TiffPage page;
  page.description = "spacing=2.5";
  writeTiff(dir.file("a.tif"), stackOf(2, page));
  writeTiff(dir.file("b.tif"), colourPage(9, 7));
  ImageSourceTiffStackPlane source;
  source.setTiffStackFilename(dir.file("a.tif"));
  source.setPlane(1);
  const std::unique_ptr<ImageSource> clone(source.clone());
  source.setTiffStackFilename(dir.file("b.tif"));
  const auto& first = dynamic_cast<const ImageSourceTiffStackPlane&>(*clone);
  EXPECT_EQ(first.getSize1(), 2);
  EXPECT_EQ(first.getSize2(), 3);
  EXPECT_EQ(first.getPlane(), 1);
  EXPECT_EQ(first.getNumImages(), 2);
  EXPECT_EQ(first.getVoxelSizeZ(), 2.5f);
  EXPECT_EQ(source.getSize2(), 9);
  // The second file has no description, so the spacing falls back to 1 instead of keeping 2.5 from
  // the first.
  EXPECT_EQ(source.getVoxelSizeZ(), 1.0f);
}

TEST(ImageSourceTiffStackPlane, PagesMustExistAndMatchTheFirst) {
  TemporaryFolder dir;
  const std::string path = dir.file("odd.tif");
  TiffPage small;
  std::vector<TiffPage> pages = stackOf(2, small);
  TiffPage wide = small;
  wide.width = 5;
  TiffPage deep = small;
  deep.bits = 16;
  pages.push_back(wide);
  pages.push_back(deep);
  writeTiff(path, pages);
  ImageSourceTiffStackPlane source;
  source.setTiffStackFilename(path);
  Image image;
  // The file has pages 0 to 3. The values lie just below, just above and far beyond that range,
  // 70000 being too large for 16 bits as well.
  for (const int page : {-1, 4, 70000}) {
    source.setPlane(page);
    expectError<RangeError>([&] { ImageReader().read(image, source); }, "TIFF page index out of range",
                            pageWhere);
  }
  source.setPlane(2);
  expectFileError<FileFormatError>([&] { ImageReader().read(image, source); },
                                   "TIFF page 2 differs from the first page", pageWhere, path);
  source.setPlane(3);
  expectFileError<FileFormatError>([&] { ImageReader().read(image, source); },
                                   "TIFF page 3 differs from the first page", pageWhere, path);
  // The odd pages spoil only themselves: a page that matches the first is still readable from the
  // same file.
  source.setPlane(1);
  ImageReader().read(image, source);
  EXPECT_EQ(bytesOf(image), pages[1].pixels);
  // With a plane but no file, the read stops at the depth check while the image is set up, before
  // a file error can arise.
  ImageSourceTiffStackPlane unnamed;
  unnamed.setPlane(0);
  expectError<DepthError>([&] { ImageReader().read(image, unnamed); }, "Invalid depth value",
                          "void Image::init(...)");
}

TEST(ImageSourceTiffStackPlane, ACanceledReadEndsCanceled) {
  TemporaryFolder dir;
  TiffPage page;
  page.height = 5;
  writeTiff(dir.file("rows.tif"), stackOf(2, page));
  ImageSourceTiffStackPlane source;
  source.setTiffStackFilename(dir.file("rows.tif"));
  source.setPlane(1);
  ImageReader reader;
  // The log cancels after 2 steps, so rows 3 to 5 are not reported and both levels end with
  // canceled instead of finished.
  ProgressLog log(reader, 2);
  Image image;
  reader.read(image, source);
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"started", "started", "1/5", "2/5", "canceled", "canceled"}));
}

TEST(ImageSource, DispatchRefusesKindsWithoutAReader) {
  Image image(2, 2, 8);
  image.clear();
  expectError<UsageError>([&] { ImageReader().read(image, OtherSource()); },
                          "Cannot read image sources of kind 2",
                          "void ImageReader::read(Image&, const ImageSource&)");
  // The refusal comes before the target is touched, so the image keeps its size.
  EXPECT_EQ(image.getWidth(), 2);
}
