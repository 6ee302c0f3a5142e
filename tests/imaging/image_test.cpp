/*
 * Checks an in-memory image and its header: sizing, palettes, copying, pasting, colour
 * classification, depth conversion, channel extraction and printing. The tests mostly build a tiny
 * image from a byte list with imageOf, run one operation and compare the stored bytes through
 * bytesOf, so the expected lists show the storage order. fromFile stamps a format, page count and
 * calibration on an image, and expectFileHeaderKept looks for exactly those values afterwards, so
 * the two change together. Refusals are checked by error type, message and reported function
 * signature.
 */
#include "imaging/image.h"

#include "core/rangeerror.h"
#include "core/sizeerror.h"
#include "imaging/colormaperror.h"
#include "imaging/deptherror.h"
#include "tests/common/testing.h"
#include "tests/imaging/image_testing.h"
#include "tests/imaging/pixelmatrix_testing.h"

using pixeltest::micrometres;

namespace {

// A TIFF-read image as the reader leaves it: format, pages and calibration set.
Image fromFile(Image image) {
  ImageHeader header = image.getHeader();
  header.setImageFormat(TiffFormat);
  header.setPlanes(3);
  header.setPixelCalibration(micrometres(0.5f, 0.25f));
  image.setHeader(header);
  return image;
}

// The scale is a power of ten of the metre, so -6 means micrometres; reading it directly keeps the
// unit check independent of the calibration's equality operator.
void expectFileHeaderKept(const Image& image) {
  EXPECT_EQ(image.getHeader().getImageFormat(), TiffFormat);
  EXPECT_EQ(image.getHeader().getPlanes(), 3);
  EXPECT_EQ(image.getHeader().getPixelCalibration(), micrometres(0.5f, 0.25f));
  EXPECT_EQ(image.getHeader().getPixelCalibration().getLengthUnit().getScale(), -6);
}

Colormap greyRamp(int n) {
  Colormap map(n);
  map.makeGrayscale();
  return map;
}

std::vector<int> bytesOf(const Image& image) {
  return std::vector<int>(image.getData(), image.getData() + image.dataLength());
}

}  // namespace

// Lines follow each other without padding: 4 pixels of 3 bytes make 12 per line, and 3 lines make
// 36.
TEST(Image, SizesAndLayout) {
  const Image image(4, 3, 24);
  EXPECT_EQ(image.getWidth(), 4);
  EXPECT_EQ(image.getHeight(), 3);
  EXPECT_EQ(image.getDepth(), 24);
  EXPECT_EQ(image.bytesPerPixel(), 3);
  EXPECT_EQ(image.bytesPerLine(), 12);
  EXPECT_EQ(image.dataLength(), 36u);
  // The size vector is rows first, while the bounding box below is x first and ends on the last
  // pixel, (4 - 1, 3 - 1).
  EXPECT_EQ(image.getSize()[0], 3);
  EXPECT_EQ(image.getSize()[1], 4);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(image.getPixels()[r], image.getData() + 12 * r);
  const BoundingBox<int> box = image.boundingBox();
  EXPECT_EQ(box.getVertex1(), Vector<int>(std::vector<int>{0, 0}));
  EXPECT_EQ(box.getVertex2(), Vector<int>(std::vector<int>{3, 2}));
  const Image empty;
  EXPECT_EQ(empty.getData(), nullptr);
  EXPECT_EQ(empty.getPixels(), nullptr);
  EXPECT_EQ(empty.getHeader().getImageFormat(), NoFormat);
  // A zero side still gets a block, unlike a default-constructed image, so a non-null data pointer
  // does not promise bytes to read; dataLength tells that.
  const Image flat(5, 0, 8);
  EXPECT_NE(flat.getData(), nullptr);
  EXPECT_EQ(flat.dataLength(), 0u);
}

TEST(Image, InitRefusesBadDepthsAndSizesBeforeAllocating) {
  expectError<DepthError>([] { Image(2, 2, 12); }, "Invalid depth value", "void Image::init(...)");
  Image image(2, 2, 24);
  expectError<DepthError>([&] { image.init(2, 2, 12); }, "Invalid depth value", "void Image::init(...)");
  EXPECT_EQ(image.getData(), nullptr);
  EXPECT_EQ(image.getDepth(), 0);
  // A side may be at most 2^20 and the product at most 2^30. The fifth entry has two acceptable
  // sides but gives 2^30 + 2^20 pixels. 65536 * 65536 is 2^32, which wraps to 0 in 32-bit
  // arithmetic, so the check cannot rely on a 32-bit product.
  const struct {
    int width, height;
  } refused[] = {{-1, 5},
                 {5, -1},
                 {(1 << 20) + 1, 1},
                 {1, (1 << 20) + 1},
                 {1 << 20, (1 << 10) + 1},
                 {65536, 65536},
                 {2147483647, 2147483647}};
  for (const auto& size : refused) {
    Image big(1, 1, 8);
    expectError<SizeError>([&] { big.init(size.width, size.height, 32); }, "Invalid image size",
                           "void Image::init(...)");
    EXPECT_EQ(big.getData(), nullptr);
    EXPECT_EQ(big.getWidth(), 0);
  }
  // Sizes can also arrive through a header without init, so allocatePixels has to check them
  // itself. Depth 8 is valid, which leaves the width of -3 as the reason for the refusal.
  Image headed;
  ImageHeader header;
  header.setWidth(-3);
  header.setHeight(2);
  header.setDepth(8);
  headed.setHeader(header);
  expectError<SizeError>([&] { headed.allocatePixels(); }, "Invalid image size",
                         "void Image::allocatePixels()");
  EXPECT_EQ(headed.getData(), nullptr);
  EXPECT_TRUE(Image::isValidSize(1 << 20, 1 << 10));
  EXPECT_TRUE(Image::isValidSize(1 << 15, 1 << 15));
  EXPECT_FALSE(Image::isValidSize((1 << 15) + 1, 1 << 15));
}

TEST(Image, InitKeepsPixelsOnlyForTheSameShape) {
  Image image = fromFile(imageOf(2, 1, 8, {7, 9}));
  image.setColormap(greyRamp(256));
  const unsigned char* block = image.getData();
  image.init(2, 1, 8);
  EXPECT_EQ(image.getData(), block);
  EXPECT_EQ(bytesOf(image), (std::vector<int>{7, 9}));
  expectFileHeaderKept(image);
  EXPECT_TRUE(image.isIndexed());
  // One more column makes a new shape, and format, calibration and palette go back to their
  // defaults. Code that reshapes an image and wants its calibration must save it first.
  image.init(3, 1, 8);
  EXPECT_EQ(image.getHeader().getImageFormat(), NoFormat);
  EXPECT_EQ(image.getHeader().getPixelCalibration(), PixelCalibration());
  EXPECT_FALSE(image.isIndexed());
}

// At depth 24 both palette setters do nothing and raise no error, so a caller has to ask
// hasColormap whether the palette was taken.
TEST(Image, ColormapOnlyAtDepthEight) {
  Image colour(2, 2, 24);
  colour.setColormap(greyRamp(4));
  EXPECT_FALSE(colour.getHeader().hasColormap());
  Image grey(2, 2, 8);
  grey.setColormap(greyRamp(4));
  EXPECT_TRUE(grey.isIndexed());
  grey.setGrayscale(0);
  EXPECT_FALSE(grey.isIndexed());
  grey.setGrayscale(2);
  ASSERT_TRUE(grey.isIndexed());
  EXPECT_EQ(grey.getColormap()->getSize(), 2);
  EXPECT_EQ(grey.getColormap()->getRed()[1], 255);
  colour.setGrayscale(2);
  EXPECT_FALSE(colour.getHeader().hasColormap());
}

TEST(Image, CopiesKeepPixelsPaletteFormatAndCalibration) {
  Image source = fromFile(imageOf(2, 1, 8, {1, 3}));
  source.setColormap(greyRamp(4));
  const Image copy(source);
  EXPECT_EQ(bytesOf(copy), bytesOf(source));
  ASSERT_TRUE(copy.isIndexed());
  EXPECT_EQ(*copy.getColormap(), greyRamp(4));
  EXPECT_NE(copy.getData(), source.getData());
  expectFileHeaderKept(copy);

  // Assignment onto an image of the same shape makes it equal to the source, palette included.
  Image target = imageOf(2, 1, 8, {0, 0});
  // The target gets a palette before a source without one is assigned, because a stale palette
  // could survive here: assigning one ImageHeader to another leaves the target's palette in that
  // case.
  target.setColormap(Colormap::flag());
  const Image plain = imageOf(2, 1, 8, {5, 6});
  target = plain;
  EXPECT_FALSE(target.isIndexed());
  EXPECT_EQ(bytesOf(target), (std::vector<int>{5, 6}));
  target = source;
  expectFileHeaderKept(target);
  target = target;
  EXPECT_EQ(bytesOf(target), (std::vector<int>{1, 3}));
  target = Image();
  EXPECT_EQ(target.getData(), nullptr);
}

// Header equality leaves the palette out, so a header that differs only by its palette counts as
// equal and is not taken. Changing the format as well brings the palette along.
TEST(Image, SetHeaderIgnoresAnEqualHeader) {
  Image image(2, 2, 8);
  ImageHeader header = image.getHeader();
  header.setColormap(greyRamp(4));
  image.setHeader(header);
  EXPECT_FALSE(image.isIndexed());
  header.setImageFormat(TiffFormat);
  image.setHeader(header);
  EXPECT_TRUE(image.isIndexed());
}

TEST(Image, SwapExchangesBlocksAndHeaders) {
  Image a = imageOf(1, 1, 8, {4});
  Image b = fromFile(imageOf(2, 1, 16, {1, 2, 3, 4}));
  const unsigned char* blockB = b.getData();
  a.swap(b);
  EXPECT_EQ(a.getData(), blockB);
  EXPECT_EQ(a.getDepth(), 16);
  expectFileHeaderKept(a);
  EXPECT_EQ(b.getWidth(), 1);
}

TEST(Image, PasteChecksDepthPalettePositionAndSize) {
  const char* where = "void Image::paste(...)";
  Image target = imageOf(4, 4, 8, {});
  // imageOf writes no bytes for an empty list, so clear provides the zero background that the
  // expected list relies on.
  target.clear();
  const Image tile = imageOf(2, 2, 8, {1, 2, 3, 4});
  expectError<SizeError>([&] { target.paste(tile, 3, 3); }, "Incompatible size and position", where);
  // 2147483647 + 2 does not fit in an int, so the bounds check must not be a plain int sum of
  // position and width.
  expectError<SizeError>([&] { target.paste(tile, 2147483647, 0); }, "Incompatible size and position", where);
  expectError<RangeError>([&] { target.paste(tile, -1, 0); }, "Negative paste position", where);
  expectError<RangeError>([&] { target.paste(tile, 0, -2); }, "Negative paste position", where);
  expectError<DepthError>([&] { target.paste(Image(1, 1, 24), 0, 0); }, "Incompatible image depths", where);
  // Ending exactly at the border is allowed. The tile's first pixel lands at index 2 * 4 + 2 = 10
  // and its second row at 3 * 4 + 2 = 14.
  target.paste(tile, 2, 2);
  EXPECT_EQ(bytesOf(target), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 3, 4}));

  // Indexes mean nothing without their palette, so both sides must agree: a tile with no palette
  // or a different one is refused, and an equal palette set separately is accepted.
  Image indexed = imageOf(2, 2, 8, {0, 0, 0, 0});
  indexed.setColormap(greyRamp(8));
  expectError<ColormapError>([&] { indexed.paste(tile, 0, 0); }, "Incompatible image colormaps", where);
  Image otherPalette = tile;
  otherPalette.setColormap(greyRamp(16));
  expectError<ColormapError>([&] { indexed.paste(otherPalette, 0, 0); }, "Incompatible image colormaps",
                             where);
  Image samePalette = tile;
  samePalette.setColormap(greyRamp(8));
  indexed.paste(samePalette, 0, 0);
  EXPECT_EQ(bytesOf(indexed), (std::vector<int>{1, 2, 3, 4}));

  // The position counts pixels, not bytes, so x = 1 at 24 bits starts at byte 3.
  Image colour = imageOf(3, 1, 24, {0, 0, 0, 0, 0, 0, 0, 0, 0});
  colour.paste(imageOf(1, 1, 24, {7, 8, 9}), 1, 0);
  EXPECT_EQ(bytesOf(colour), (std::vector<int>{0, 0, 0, 7, 8, 9, 0, 0, 0}));
}

TEST(Image, ColorContentOfTrueColourPixels) {
  // colorContent and the single-colour predicates can differ: a red pixel followed by a black one
  // is full colour for colorContent, yet isRedOnly holds because green and blue are zero
  // throughout. The fourth byte of a 32-bit pixel, 99 here, has no influence. The two bytes of a
  // 16-bit pixel form one sample, so {1, 2} is grey. Without pixels nothing contradicts a
  // predicate, and all four hold.
  const struct {
    Image image;
    ImageColorContent content;
    bool grey, red, green, blue;
  } cases[] = {
      {imageOf(2, 1, 24, {9, 0, 0, 200, 0, 0}), RedOnlyContent, false, true, false, false},
      {imageOf(2, 1, 24, {9, 0, 0, 0, 0, 0}), FullColorContent, false, true, false, false},
      {imageOf(1, 1, 24, {0, 5, 0}), GreenOnlyContent, false, false, true, false},
      {imageOf(1, 1, 24, {0, 0, 5}), BlueOnlyContent, false, false, false, true},
      {imageOf(1, 1, 24, {0, 5, 5}), FullColorContent, false, false, false, false},
      {imageOf(1, 1, 24, {5, 5, 0}), FullColorContent, false, false, false, false},
      {imageOf(2, 1, 24, {3, 3, 3, 8, 8, 8}), GrayContent, true, false, false, false},
      {imageOf(1, 1, 32, {0, 0, 5, 99}), BlueOnlyContent, false, false, false, true},
      {imageOf(1, 1, 16, {1, 2}), GrayContent, true, false, false, false},
      {imageOf(1, 1, 8, {9}), GrayContent, true, false, false, false},
      {Image(0, 0, 24), GrayContent, true, true, true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.image.colorContent(), c.content);
    EXPECT_EQ(c.image.isGrayscale(), c.grey);
    EXPECT_EQ(c.image.isRedOnly(), c.red);
    EXPECT_EQ(c.image.isGreenOnly(), c.green);
    EXPECT_EQ(c.image.isBlueOnly(), c.blue);
  }
}

TEST(Image, ColorContentOfIndexedImagesComesFromThePalette) {
  Image image = imageOf(1, 1, 8, {0});
  const struct {
    Colormap palette;
    ImageColorContent content;
  } cases[] = {
      {greyRamp(2), GrayContent}, {Colormap::cold2Hot(4), FullColorContent}, {Colormap(), GrayContent}};
  for (const auto& c : cases) {
    image.setColormap(c.palette);
    EXPECT_EQ(image.colorContent(), c.content);
  }
  // Pixel 0 points at the black cell, yet the image is green only: the palette cells are judged,
  // whether or not a pixel uses them. This is why both cells are filled completely.
  Colormap green(2);
  for (int i = 0; i < 2; ++i) green.getRed()[i] = green.getBlue()[i] = 0;
  green.getGreen()[0] = 0;
  green.getGreen()[1] = 80;
  image.setColormap(green);
  EXPECT_EQ(image.colorContent(), GreenOnlyContent);
  EXPECT_TRUE(image.isGreenOnly());
}

// Above 255, each value is multiplied by 255 over the largest and rounded. With a maximum of 1000,
// 510 becomes 130.05 and so 130. With 510, the value 1 becomes 0.5 and so 1, which also shows that
// the smallest value is not shifted to 0.
TEST(Image, SixteenBitsToEightScaleOnlyAbove255) {
  const struct {
    std::vector<unsigned short> in;
    std::vector<int> out;
  } cases[] = {{{0, 100, 200}, {0, 100, 200}}, {{0, 1000, 510}, {0, 255, 130}}, {{1, 510}, {1, 255}}};
  for (const auto& c : cases) {
    Image image = fromFile(Image(int(c.in.size()), 1, 16));
    std::copy(c.in.begin(), c.in.end(), reinterpret_cast<unsigned short*>(image.getData()));
    image.make8bitsGrayscale();
    EXPECT_EQ(image.getDepth(), 8);
    EXPECT_EQ(bytesOf(image), c.out);
    expectFileHeaderKept(image);
  }
}

// The mean is cut, not rounded: 10 + 20 + 31 = 61 gives 20, and 764 / 3 = 254.67 gives 254. The
// fourth byte of a 32-bit pixel stays out of it.
TEST(Image, ColourToEightBitsTakesTheTruncatedMean) {
  Image colour = fromFile(imageOf(2, 1, 24, {10, 20, 31, 255, 255, 254}));
  colour.make8bitsGrayscale();
  EXPECT_EQ(bytesOf(colour), (std::vector<int>{20, 254}));
  expectFileHeaderKept(colour);
  Image rgba = imageOf(1, 1, 32, {255, 255, 254, 9});
  rgba.make8bitsGrayscale();
  EXPECT_EQ(bytesOf(rgba), (std::vector<int>{254}));
  // An indexed image is made grey in its palette while its pixels keep their indexes. Cell 2 of
  // the flag palette is (255, 0, 0), whose mean is 85.
  Image indexed = imageOf(1, 1, 8, {1});
  indexed.setColormap(Colormap::flag());
  indexed.make8bitsGrayscale();
  ASSERT_TRUE(indexed.isIndexed());
  EXPECT_EQ(indexed.getColormap()->getRed()[2], 85);
  EXPECT_EQ(bytesOf(indexed), (std::vector<int>{1}));
}

TEST(Image, To24And32Bits) {
  Image grey = fromFile(imageOf(1, 1, 8, {7}));
  grey.make24bits();
  EXPECT_EQ(bytesOf(grey), (std::vector<int>{7, 7, 7}));
  expectFileHeaderKept(grey);
  Image indexed = imageOf(2, 1, 8, {2, 3});
  indexed.setColormap(Colormap::flag());
  indexed.make24bits();
  EXPECT_FALSE(indexed.getHeader().hasColormap());
  EXPECT_EQ(bytesOf(indexed), (std::vector<int>{255, 0, 0, 85, 0, 255}));
  indexed.make32bits();
  EXPECT_EQ(bytesOf(indexed), (std::vector<int>{255, 0, 0, 0, 85, 0, 255, 0}));
  EXPECT_EQ(indexed.getDepth(), 32);
  expectError<DepthError>([&] { indexed.make24bits(); }, "Cannot convert non-8 bits images",
                          "void Image::make24bits()");
  Image sixteen(1, 1, 16);
  expectError<DepthError>([&] { sixteen.make24bits(); }, "Cannot convert non-8 bits images",
                          "void Image::make24bits()");
  // Where make24bits raises an error for an unsuitable depth, make32bits leaves an 8-bit image as
  // it is. To get from 8 to 32 bits, call make24bits first.
  Image eight = imageOf(1, 1, 8, {4});
  eight.make32bits();
  EXPECT_EQ(eight.getDepth(), 8);
}

// Setting a palette does not check the pixels against it, so each lookup has to. Two cells allow
// the indexes 0 and 1, and the second pixel is 2.
TEST(Image, PaletteLookupsRefuseIndexesBeyondThePalette) {
  Image image = imageOf(2, 1, 8, {1, 2});
  image.setGrayscale(2);
  const std::vector<int> before = bytesOf(image);
  expectError<RangeError>([&] { image.make24bits(); }, "Pixel value beyond the colormap size",
                          "void Image::make24bits()");
  EXPECT_EQ(image.getDepth(), 8);
  expectError<RangeError>([&] { image.channel(RedChannel); }, "Pixel value beyond the colormap size",
                          "Image Image::channel(ImageChannel) const");
  expectError<RangeError>([&] { capturedOutput([&] { image.print("", false); }); },
                          "Pixel value beyond the colormap size",
                          "void Image::print(const string&,bool) const");
  // Three cells cover index 2; the middle cell is 255 / 2 cut to 127 and the last is 255.
  image.setGrayscale(3);
  image.make24bits();
  EXPECT_EQ(bytesOf(image), (std::vector<int>{127, 127, 127, 255, 255, 255}));
}

// A channel is an 8-bit image that keeps the format, pages and calibration of its source. A fourth
// channel that the pixels do not have comes out as zeros, not as an error.
TEST(Image, Channels) {
  const Image colour = fromFile(imageOf(2, 1, 24, {1, 2, 3, 4, 5, 6}));
  const Image green = colour.channel(GreenChannel);
  EXPECT_EQ(green.getDepth(), 8);
  EXPECT_EQ(bytesOf(green), (std::vector<int>{2, 5}));
  expectFileHeaderKept(green);
  EXPECT_EQ(bytesOf(colour.channel(FourthChannel)), (std::vector<int>{0, 0}));
  const Image rgba = imageOf(2, 1, 32, {1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(bytesOf(rgba.channel(FourthChannel)), (std::vector<int>{4, 8}));
  EXPECT_EQ(bytesOf(rgba.channel(RedChannel)), (std::vector<int>{1, 5}));

  // The channel holds colours looked up in the palette, not indexes, so the result must carry no
  // palette: its bytes would otherwise be looked up a second time.
  Image indexed = imageOf(2, 1, 8, {2, 3});
  indexed.setColormap(Colormap::flag());
  EXPECT_EQ(bytesOf(indexed.channel(BlueChannel)), (std::vector<int>{0, 255}));
  EXPECT_EQ(bytesOf(indexed.channel(RedChannel)), (std::vector<int>{255, 85}));
  EXPECT_FALSE(indexed.channel(RedChannel).isIndexed());
  EXPECT_EQ(bytesOf(indexed.channel(FourthChannel)), (std::vector<int>{0, 0}));
  const Image grey = fromFile(imageOf(2, 1, 8, {9, 8}));
  EXPECT_EQ(bytesOf(grey.channel(BlueChannel)), (std::vector<int>{9, 8}));
  expectFileHeaderKept(grey.channel(BlueChannel));
  EXPECT_EQ(bytesOf(grey.channel(FourthChannel)), (std::vector<int>{0, 0}));
  expectError<DepthError>([] { Image(1, 1, 16).channel(RedChannel); },
                          "Cannot extract a channel of a 16 bits image",
                          "Image Image::channel(ImageChannel) const");
}

TEST(Image, PrintsHeaderAndPixels) {
  const std::string header8 =
      "Rows:     1\nCols:     2\nDepth:    8\nColormap:  none\nSize:     2 octets\nFormat:   None\n"
      "Pixel width:  1\nPixel height: 1\nLength unit:  meter\n";
  const Image grey = imageOf(2, 1, 8, {7, 200});
  EXPECT_EQ(capturedOutput([&] { grey.print("T", false); }), "T\n" + header8 + "   7 200\n");
  EXPECT_EQ(capturedOutput([&] { grey.print("", true); }), header8 + "Data: (not shown).\n");
  EXPECT_EQ(capturedOutput([] { Image().print("", false); }).substr(0, 11), "Rows:     0");
  EXPECT_NE(capturedOutput([] { Image().print("", false); }).find("[No data allocated yet.]\n"),
            std::string::npos);

  Image indexed = imageOf(2, 1, 8, {2, 3});
  indexed.setColormap(Colormap::flag());
  const std::string indexedText = capturedOutput([&] { indexed.print("", false); });
  EXPECT_NE(indexedText.find("Colormap: 16 cells\n"), std::string::npos);
  EXPECT_NE(indexedText.find("(255.  0.  0) ( 85.  0.255) \n"), std::string::npos);
  // With a grey ramp of 256 cells the pixels print as plain numbers, not as colour triples.
  indexed.setGrayscale(256);
  EXPECT_NE(capturedOutput([&] { indexed.print("", false); }).find("   2   3\n"), std::string::npos);

  const Image rgba = imageOf(1, 1, 32, {1, 2, 3, 4});
  EXPECT_NE(capturedOutput([&] { rgba.print("", false); }).find("(  1.  2.  3.  4) \n"), std::string::npos);
  Image deep(2, 2, 16);
  const unsigned short values[] = {1, 65535, 300, 0};
  std::copy(values, values + 4, reinterpret_cast<unsigned short*>(deep.getData()));
  const std::string deepText = capturedOutput([&] { deep.print("", false); });
  // 20 is the length of the line searched for, so the comparison starts right after the header: an
  // empty line, then 16-bit values without padding.
  EXPECT_EQ(deepText.substr(deepText.find("Length unit:  meter\n") + 20), "\n1 65535\n300 0\n");
  ImageHeader header = deep.getHeader();
  header.setImageFormat(LsmFormat);
  deep.setHeader(header);
  EXPECT_NE(capturedOutput([&] { deep.print("", true); }).find("Format:   LSM\n"), std::string::npos);
}

// Equality does not look at the microscope fields either, so target == source holds while channels
// and voxel size differ. Code that needs them must copy them itself.
TEST(ImageHeader, AssignmentCopiesSizesAndCalibrationButNotMicroscopeFields) {
  ImageHeader source;
  source.setImageFormat(TiffFormat);
  source.setWidth(3);
  source.setHeight(2);
  source.setPlanes(4);
  source.setDepth(8);
  source.setPixelCalibration(micrometres(2, 3));
  source.setColormap(greyRamp(4));
  source.setChannels(2);
  source.setVoxelSizeZ(7);
  ImageHeader target;
  EXPECT_EQ(target.getChannels(), 0);
  EXPECT_EQ(target.getVoxelSizeZ(), 1.0f);
  target = source;
  EXPECT_EQ(target, source);
  EXPECT_EQ(target.getPixelCalibration().getLengthUnit().getScale(), -6);
  EXPECT_FALSE(target.getPixelCalibration().isPixelWidthUnset());
  ASSERT_TRUE(target.hasColormap());
  EXPECT_NE(target.getColormap(), source.getColormap());
  EXPECT_EQ(target.getChannels(), 0);
  EXPECT_EQ(target.getVoxelSizeZ(), 1.0f);
  ImageHeader copy(source);
  EXPECT_TRUE(copy.hasColormap());

  ImageHeader withoutPalette = source;
  withoutPalette.deleteColormap();
  target = withoutPalette;  // a source without palette leaves this one's
  EXPECT_TRUE(target.hasColormap());
  // The palette kept by the previous assignment is deleted first; otherwise it would hide whether
  // this assignment brought one.
  source.setDepth(24);
  target.deleteColormap();
  target = source;  // the palette is taken only at depth 8
  EXPECT_FALSE(target.hasColormap());
}

TEST(ImageHeader, EqualityIgnoresPaletteAndMicroscopeFields) {
  ImageHeader a, b;
  a.setDepth(8);
  a.setColormap(greyRamp(2));
  a.setChannels(3);
  EXPECT_NE(a, b);
  b.setDepth(8);
  EXPECT_EQ(a, b);
  b.setPixelCalibration(micrometres(2, 2));
  EXPECT_NE(a, b);
  b = a;
  b.setImageFormat(ImgFormat);
  EXPECT_NE(a, b);
}

// The palette moves by pointer together with the sizes, while the microscope fields stay where
// they are. A header reused for another file keeps its old voxel sizes until they are set again.
TEST(ImageHeader, ClearAndSwapLeaveMicroscopeFields) {
  ImageHeader a, b;
  a.setDepth(8);
  a.setWidth(5);
  a.setColormap(greyRamp(2));
  a.setNewSubFileType(1);
  a.setVoxelSizeX(3);
  const Colormap* palette = a.getColormap();
  a.swap(b);
  EXPECT_EQ(b.getColormap(), palette);
  EXPECT_EQ(b.getWidth(), 5);
  EXPECT_EQ(a.getNewSubFileType(), 1);
  EXPECT_EQ(b.getNewSubFileType(), 0);
  a.clear();
  EXPECT_EQ(a.getVoxelSizeX(), 3.0f);
  b.clear();
  EXPECT_FALSE(b.hasColormap());
  EXPECT_EQ(b.getWidth(), 0);
  EXPECT_EQ(b.getImageFormat(), NoFormat);
}
