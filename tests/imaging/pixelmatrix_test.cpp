// PixelMatrix storage, calibration, index tests and the conversions from and to images.
#include <cmath>
#include <limits>

#include "core/rangeerror.h"
#include "core/sizeerror.h"
#include "imaging/deptherror.h"
#include "tests/common/testing.h"
#include "tests/imaging/pixelmatrix_testing.h"

using namespace pixeltest;

namespace {

// Follows values from image bytes into matrix elements and back, and checks what is kept on the
// way: calibration, storage form and row addresses. Typed tests run the storage, copy and
// round-trip checks for each element type, with levelRoundTrip predicting the loss in narrow
// types. The remaining tests use fixed types where exact numbers matter. Conversions to images
// come in three forms, told apart by their arguments: a depth keeps low bits, two levels stretch
// the matrix's own range, and four numbers map a given window. Failing conversions are followed by
// a look at the target, which must be unchanged.
template <class T>
class PixelMatrixTyped : public ::testing::Test {};
TYPED_TEST_SUITE(PixelMatrixTyped, ElementTypes);

// What an 8- or 16-bit level becomes in T (a signed byte for char) and gives back as a level
// of that width (its low bits).
template <class T>
int levelRoundTrip(int level, int bits) {
  const int mask = bits == 8 ? 0xff : 0xffff;
  // Any level other than zero collapses to 1, so 200 comes back as 1.
  if (std::is_same_v<T, bool>) return level != 0;
  // This test must come before the size test, because char also has size 1 but is sign-extended.
  // At 16 bits, level 255 becomes -1 and returns as 65535, whereas unsigned char returns 255.
  if (std::is_same_v<T, char>) return int((signed char)(level & 0xff)) & mask;
  if (sizeof(T) == 1) return level & 0xff;
  return level & mask;
}

TYPED_TEST(PixelMatrixTyped, StorageHasSeparateRowsAndTheDefaultCalibration) {
  using T = TypeParam;
  const PixelMatrix<T> empty;
  EXPECT_EQ(empty.getSize1(), 0);
  EXPECT_EQ(empty.getSize2(), 0);
  // False means that the rows are stored separately; a matrix built as one block reports true.
  EXPECT_FALSE(empty.isOwner());
  const PixelMatrix<T> m(3, 4);
  EXPECT_EQ(m.getSize1(), 3);
  EXPECT_EQ(m.getSize2(), 4);
  EXPECT_FALSE(m.isOwner());
  EXPECT_FALSE(m[0].isShallow());
  EXPECT_TRUE(sameCalibration(m.getPixelCalibration(), PixelCalibration()));
}

TYPED_TEST(PixelMatrixTyped, CopiesAreDeepWithTheCalibration) {
  using T = TypeParam;
  // Only 0 and 1 are used because they survive in each element type, bool included.
  PixelMatrix<T> m = pixelsOf<T>(2, 2, {1, 0, 1, 1});
  m.setPixelCalibration(micrometres(2, 3));
  PixelMatrix<T> copy(m);
  EXPECT_EQ(elementsOf(copy), elementsOf(m));
  EXPECT_TRUE(sameCalibration(copy.getPixelCalibration(), m.getPixelCalibration()));
  // Writing to the copy would show through in m if the two shared their rows.
  copy(0, 1) = T(1);
  EXPECT_EQ(m(0, 1), T(0));
  // The target starts with another shape, so the assignment has to resize it as well as copy the
  // elements.
  PixelMatrix<T> assigned(5, 1);
  assigned = m;
  EXPECT_EQ(elementsOf(assigned), elementsOf(m));
  EXPECT_TRUE(sameCalibration(assigned.getPixelCalibration(), m.getPixelCalibration()));
  // Self-assignment must not release or clear the elements before reading them.
  assigned = assigned;
  EXPECT_EQ(elementsOf(assigned), elementsOf(m));
}

TEST(PixelMatrix, FromAMatrixKeepsItsStorageFormWithTheDefaultCalibration) {
  // The third argument asks for one block holding all the elements, which isOwner then reports.
  Matrix<int> block(2, 3, true);
  block.fill(7);
  const PixelMatrix<int> m(block);
  EXPECT_TRUE(m.isOwner());
  EXPECT_EQ(elementsOf(m), std::vector<long double>(6, 7));
  PixelMatrix<int> calibrated(2, 2);
  calibrated.setPixelCalibration(micrometres(2, 2));
  // The cast selects the constructor from Matrix instead of the copy constructor. The calibration
  // belongs to PixelMatrix, so it isn't carried over and the default takes its place.
  const PixelMatrix<int> seen(static_cast<const Matrix<int>&>(calibrated));
  EXPECT_TRUE(sameCalibration(seen.getPixelCalibration(), PixelCalibration()));
}

TEST(PixelMatrix, AssignmentBetweenEqualSizesKeepsTheTargetStorageForm) {
  PixelMatrix<int> target(2, 2);
  PixelMatrix<int> source(Matrix<int>(2, 2, true));
  source.fill(4);
  // The source is one block and the target has separate rows. With equal sizes only the elements
  // are copied, so the target's layout stays.
  target = source;
  EXPECT_FALSE(target.isOwner());
  EXPECT_EQ(elementsOf(target), std::vector<long double>(4, 4));
}

TEST(PixelMatrix, ContainsTestsRowAndColumn) {
  const PixelMatrix<int> m(3, 4);
  struct Case { int row, column; bool inside; };
  const Case cases[] = {{0, 0, true}, {2, 3, true}, {-1, 0, false}, {0, -1, false}, {3, 0, false}, {0, 4, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(m.contains(c.row, c.column), c.inside) << c.row << ", " << c.column;
    Vector<int> p(2);
    // The vector form takes the row first and the column second, not x and y.
    p[0] = c.row;
    p[1] = c.column;
    EXPECT_EQ(m.contains(p), c.inside);
  }
  EXPECT_FALSE(PixelMatrix<int>().contains(0, 0));
}

TYPED_TEST(PixelMatrixTyped, EightAndSixteenBitLevelsRoundTrip) {
  using T = TypeParam;
  for (int bits : {8, 16}) {
    // The levels lie on both sides of the points where a signed type changes sign, 127 and 128 or
    // 32767 and 32768, and include the largest level.
    const std::vector<int> levels = bits == 8 ? std::vector<int>{0, 1, 127, 128, 200, 255}
                                              : std::vector<int>{0, 255, 256, 32767, 40000, 65535};
    Image image(3, 2, bits);
    for (int k = 0; k < 6; ++k) {
      if (bits == 8) image.getData()[k] = (unsigned char)levels[k];
      else {
        const std::uint16_t w = std::uint16_t(levels[k]);
        // Copying the two bytes writes the level in the machine's own byte order without needing
        // an aligned 16-bit pointer.
        std::memcpy(image.getData() + 2 * k, &w, 2);
      }
    }
    const PixelMatrix<T> m(image);
    // The image's height becomes the number of rows and its width the number of columns.
    ASSERT_EQ(m.getSize1(), 2);
    ASSERT_EQ(m.getSize2(), 3);
    Image back;
    m.convertToImage(back, bits);
    EXPECT_EQ(back.getWidth(), 3);
    EXPECT_EQ(back.getHeight(), 2);
    std::vector<int> expected;
    for (int level : levels) expected.push_back(levelRoundTrip<T>(level, bits));
    EXPECT_EQ(valuesOf(back), expected) << bits << " bits";
  }
}

TEST(PixelMatrix, LevelsBecomeTheElementTypeAsIntegers) {
  const Image grey = imageOf(3, 1, 8, {0, 200, 1});
  // As a signed byte, 200 becomes 200 - 256 = -56. For bool the level is tested against zero, so
  // it gives 1.
  EXPECT_EQ(elementsOf(PixelMatrix<char>(grey)), (std::vector<long double>{0, -56, 1}));
  EXPECT_EQ(elementsOf(PixelMatrix<bool>(grey)), (std::vector<long double>{0, 1, 1}));
  const Image wide = imageOf(1, 1, 16, {40000});
  // In 16 signed bits, 40000 becomes 40000 - 65536 = -25536. One byte keeps only 40000 mod 256 =
  // 64.
  EXPECT_EQ(PixelMatrix<short>(wide)(0, 0), short(-25536));
  EXPECT_EQ(PixelMatrix<unsigned short>(wide)(0, 0), 40000);
  EXPECT_EQ(PixelMatrix<unsigned char>(wide)(0, 0), 40000 % 256);
}

TEST(PixelMatrix, GreyConversionOfColourPixelsTakesTheMeanOfTheThreeColours) {
  const Image rgb = imageOf(2, 1, 24, {10, 20, 31, 255, 255, 254});
  // The division is an integer one: (10 + 20 + 31) / 3 = 61 / 3 gives 20, and 764 / 3 gives 254.
  EXPECT_EQ(elementsOf(PixelMatrix<int>(rgb)), (std::vector<long double>{20, 254}));
  const Image rgba = imageOf(2, 1, 32, {10, 20, 31, 99, 255, 255, 254, 9});
  // The fourth byte, 99 or 9, takes no part in the mean. Floating-point elements get the same
  // truncated mean, not 20.33.
  EXPECT_EQ(elementsOf(PixelMatrix<float>(rgba)), (std::vector<long double>{20, 254}));
}

TEST(PixelMatrix, ChannelConversionTakesTheChannelByte) {
  const Image rgb = imageOf(2, 1, 24, {1, 2, 3, 4, 5, 6});
  const Image rgba = imageOf(2, 1, 32, {1, 2, 3, 4, 5, 6, 7, 8});
  PixelMatrix<int> m;
  // A 24-bit image has no fourth byte, and asking for that channel gives zeros instead of an
  // error.
  const std::vector<std::vector<long double>> rgbChannels = {{1, 4}, {2, 5}, {3, 6}, {0, 0}};
  const std::vector<std::vector<long double>> rgbaChannels = {{1, 5}, {2, 6}, {3, 7}, {4, 8}};
  for (int ch = 0; ch < 4; ++ch) {
    m.convertFromImage(rgb, ImageChannel(ch));
    EXPECT_EQ(elementsOf(m), rgbChannels[ch]) << "24 bits, channel " << ch;
    m.convertFromImage(rgba, ImageChannel(ch));
    EXPECT_EQ(elementsOf(m), rgbaChannels[ch]) << "32 bits, channel " << ch;
  }
  // An 8-bit image without a colormap has a single level per pixel, which is returned whichever
  // channel is asked for.
  m.convertFromImage(imageOf(2, 1, 8, {9, 8}), BlueChannel);
  EXPECT_EQ(elementsOf(m), (std::vector<long double>{9, 8}));
}

TEST(PixelMatrix, ChannelConversionOfAnIndexedImageReadsTheColormap) {
  Image image = imageOf(2, 1, 8, {5, 0});
  // Six entries serve the indexes 0 to 5, so pixel value 5 uses the last one.
  Colormap colormap(6);
  for (int i = 0; i < 6; ++i) colormap.getRed()[i] = colormap.getGreen()[i] = colormap.getBlue()[i] = 0;
  colormap.getRed()[5] = 10;
  colormap.getGreen()[5] = 20;
  colormap.getBlue()[5] = 30;
  image.setColormap(colormap);
  ImageHeader header = image.getHeader();
  header.setPixelCalibration(micrometres(2, 4));
  image.setHeader(header);
  PixelMatrix<int> m;
  // Pixel 5 reads the entry (10, 20, 30) and pixel 0 a black one. The colormap has three colours,
  // so the fourth channel is zero.
  const std::vector<std::vector<long double>> channels = {{10, 0}, {20, 0}, {30, 0}, {0, 0}};
  for (int ch = 0; ch < 4; ++ch) {
    m.convertFromImage(image, ImageChannel(ch));
    EXPECT_EQ(elementsOf(m), channels[ch]) << "channel " << ch;
    EXPECT_TRUE(sameCalibration(m.getPixelCalibration(), micrometres(2, 4)));
  }
  // The conversion without a channel ignores the colormap and returns the indexes themselves.
  EXPECT_EQ(elementsOf(PixelMatrix<int>(image)), (std::vector<long double>{5, 0}));
}

TEST(PixelMatrix, AnIndexBeyondTheColormapIsRefusedBeforeTheMatrixChanges) {
  // Index 6 is one past the last entry. The valid index 1 comes first, so a conversion that
  // checked each pixel while writing would already have altered the matrix.
  Image image = imageOf(2, 1, 8, {1, 6});
  image.setColormap(Colormap(6));
  PixelMatrix<int> m = pixelsOf<int>(1, 1, {42});
  expectError<RangeError>([&] { m.convertFromImage(image, RedChannel); }, "Pixel index beyond the colormap",
                          "void PixelMatrix<T>::convertFromImage(const Image&,const ImageChannel)");
  // The matrix also keeps its 1 x 1 size, so the indexes have to be checked before any resizing.
  EXPECT_EQ(elementsOf(m), (std::vector<long double>{42}));
  // Channel 4 is outside the four channels and is an error for any image, unlike the fourth
  // channel of a 24-bit image, which reads as zero.
  expectError<RangeError>([&] { m.convertFromImage(imageOf(1, 1, 24, {1, 2, 3}), ImageChannel(4)); },
                          "Invalid image channel",
                          "void PixelMatrix<T>::convertFromImage(const Image&,const ImageChannel)");
}

TEST(PixelMatrix, ConversionsCarryTheWholeCalibration) {
  PixelMatrix<float> m(2, 3);
  m.fill(1);
  m.setPixelCalibration(micrometres(1, 1));
  for (int depth : {8, 16, 24, 32}) {
    Image image;
    m.convertToImage(image, depth);
    EXPECT_TRUE(sameCalibration(image.getHeader().getPixelCalibration(), micrometres(1, 1))) << depth;
    PixelMatrix<int> back;
    // Both the grey and the channel conversion must set the calibration, so each is checked at
    // each depth.
    back.convertFromImage(image);
    EXPECT_TRUE(sameCalibration(back.getPixelCalibration(), micrometres(1, 1))) << depth;
    back.convertFromImage(image, GreenChannel);
    EXPECT_TRUE(sameCalibration(back.getPixelCalibration(), micrometres(1, 1))) << depth;
  }
}

TEST(PixelMatrix, ConvertingIntoAMatrixOfTheImageSizeKeepsItsRows) {
  PixelMatrix<int> m(1, 2);
  const int* row = m[0].data();
  m.convertFromImage(imageOf(2, 1, 8, {3, 4}));
  // An unchanged address shows that no row was reallocated, so a row pointer taken earlier stays
  // usable when the sizes match.
  EXPECT_EQ(m[0].data(), row);
  EXPECT_EQ(elementsOf(m), (std::vector<long double>{3, 4}));
}

TEST(PixelMatrix, PlainConversionKeepsTheLowBitsOfIntegersAndOfTruncatedFloatingValues) {
  const PixelMatrix<int> ints = pixelsOf<int>(4, 3, {300, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 255});
  Image image;
  ints.convertToImage(image, 8);
  EXPECT_EQ(image.getWidth(), 3);
  EXPECT_EQ(image.getHeight(), 4);
  EXPECT_EQ(image.getDepth(), 8);
  // The low eight bits of 300 are 44, and those of -1 are 255.
  EXPECT_EQ(valuesOf(image), (std::vector<int>{44, 255, 0, 1, 2, 3, 4, 5, 6, 7, 8, 255}));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const PixelMatrix<float> reals = pixelsOf<float>(1, 6, {3.9L, -1.5L, 65535.9L, 70000, 1e10L, 0});
  PixelMatrix<float> withNan = reals;
  withNan(0, 5) = nan;
  // -1.5 truncates to -1, 70000 keeps 70000 mod 65536, 1e10 saturates the int, NaN gives 0.
  withNan.convertToImage(image, 16);
  EXPECT_EQ(valuesOf(image), (std::vector<int>{3, 65535, 65535, 4464, 65535, 0}));
  withNan.convertToImage(image, 8);
  // The low byte is taken after the same truncation to int: 70000 = 273 * 256 + 112 gives 112, and
  // 65535 and the saturated 1e10 both give 255.
  EXPECT_EQ(valuesOf(image), (std::vector<int>{3, 255, 255, 112, 255, 0}));
}

TEST(PixelMatrix, PlainConversionToColourWritesGreyPixels) {
  const PixelMatrix<int> m = pixelsOf<int>(1, 2, {7, 300});
  Image image;
  m.convertToImage(image, 24);
  EXPECT_EQ(valuesOf(image), (std::vector<int>{7, 7, 7, 44, 44, 44}));
  m.convertToImage(image, 32);
  // The level is repeated in the three colour bytes, and the fourth byte is set to 0.
  EXPECT_EQ(valuesOf(image), (std::vector<int>{7, 7, 7, 0, 44, 44, 44, 0}));
}

TEST(PixelMatrix, PlainConversionRefusesAnInvalidDepthAndHandlesAnEmptyMatrix) {
  const PixelMatrix<int> m = pixelsOf<int>(1, 1, {5});
  Image image;
  // The depth is refused while the image is being initialised, before pixels are written.
  expectError<DepthError>([&] { m.convertToImage(image, 12); }, "Invalid depth value", "void Image::init(...)");
  EXPECT_EQ(m(0, 0), 5);
  PixelMatrix<int>().convertToImage(image, 8);
  EXPECT_EQ(image.getWidth(), 0);
  EXPECT_EQ(image.getHeight(), 0);
}

TEST(PixelMatrix, StretchedConversionMapsTheRangeOntoTheLevels) {
  Image image;
  pixelsOf<float>(1, 4, {0, 1, 2, 3}).convertToImage(image, 0, 255);
  // The range 0 to 3 is spread over 255 levels, a step of 85 for each unit.
  EXPECT_EQ(valuesOf(image), (std::vector<int>{0, 85, 170, 255}));
  EXPECT_EQ(image.getDepth(), 8);
  // A constant matrix has a range of width zero, which can't be divided by, so its elements take
  // the first level.
  pixelsOf<int>(1, 3, {4, 4, 4}).convertToImage(image, 9, 200);
  EXPECT_EQ(valuesOf(image), (std::vector<int>{9, 9, 9}));
  pixelsOf<char>(1, 3, {0, 50, 100}).convertToImage(image, 0, 200);
  EXPECT_EQ(valuesOf(image), (std::vector<int>{0, 100, 200}));
  // The first level may exceed the second: the minimum then maps to 200 and the maximum to 100,
  // which inverts the picture.
  pixelsOf<float>(1, 2, {0, 1}).convertToImage(image, 200, 100);
  EXPECT_EQ(valuesOf(image), (std::vector<int>{200, 100}));
}

// floor(v 255 / 1000) in exact integer arithmetic, for every value 0 to 1000.
TEST(PixelMatrix, StretchedConversionOfIntegersIsExact) {
  PixelMatrix<int> m(1, 1001);
  for (int j = 0; j <= 1000; ++j) m(0, j) = j;
  Image image;
  m.convertToImage(image, 0, 255);
  std::vector<int> expected;
  // Exact multiples are the delicate cases. For j = 200 the quotient is 51000 / 1000 = 51, and a
  // floating-point result a hair below it would truncate to 50.
  for (int j = 0; j <= 1000; ++j) expected.push_back(j * 255 / 1000);
  EXPECT_EQ(valuesOf(image), expected);
  PixelMatrix<unsigned int> wide = pixelsOf<unsigned int>(1, 3, {0, 2147483648.0L, 4294967295.0L});
  wide.convertToImage(image, 10, 250);
  // The product 2147483648 * 240 doesn't fit in 32 bits, so the scaling needs wider arithmetic.
  // The quotient truncates to 120, which gives level 130.
  EXPECT_EQ(valuesOf(image), (std::vector<int>{10, 10 + int(2147483648LL * 240 / 4294967295LL), 250}));
}

TEST(PixelMatrix, StretchedConversionRefusesAnEmptyMatrix) {
  Image image = imageOf(1, 1, 8, {3});
  expectError<SizeError>([&] { PixelMatrix<int>().convertToImage(image, 0, 255); }, "This matrix is empty.",
                         "Vector<T> Matrix<T>::range() const");
  // The range has to be found before the image is resized, since the image must keep its old pixel
  // after the error.
  EXPECT_EQ(valuesOf(image), (std::vector<int>{3}));
}

TEST(PixelMatrix, WindowedConversionMapsTheWindowAndClampsOutside) {
  Image image;
  const PixelMatrix<int> m = pixelsOf<int>(1, 5, {5, 10, 15, 20, 25});
  m.convertToImage(image, 10, 20, 0, 100);
  // The window 10 to 20 maps 15 to (15 - 10) * 100 / 10 = 50, while 5 and 25 take the end levels.
  EXPECT_EQ(valuesOf(image), (std::vector<int>{0, 0, 50, 100, 100}));
  m.convertToImage(image, 10, 10, 0, 100);
  // A window of width zero acts as a step: values up to 10 take the first level and larger ones
  // the second, without a division.
  EXPECT_EQ(valuesOf(image), (std::vector<int>{0, 0, 100, 100, 100}));
  m.convertToImage(image, 20, 10, 3, 4);
  // With the bounds reversed, the first bound is tested first. Values up to 20 get 3, even those
  // above 10, and only 25 gets 4.
  EXPECT_EQ(valuesOf(image), (std::vector<int>{3, 3, 3, 3, 4}));
  PixelMatrix<int> ramp(1, 1001);
  for (int j = 0; j <= 1000; ++j) ramp(0, j) = j;
  ramp.convertToImage(image, 0, 1000, 0, 255);
  std::vector<int> expected;
  for (int j = 0; j <= 1000; ++j) expected.push_back(j * 255 / 1000);
  EXPECT_EQ(valuesOf(image), expected);
  // An empty matrix is accepted here because the window is given; the stretched form has to find a
  // range and refuses it.
  PixelMatrix<int>().convertToImage(image, 0, 1, 0, 255);
  EXPECT_EQ(image.getWidth(), 0);
}

TEST(PixelMatrix, SetChannelWritesOneByteOfEachPixel) {
  const PixelMatrix<unsigned char> m = pixelsOf<unsigned char>(1, 2, {7, 9});
  Image rgb = imageOf(2, 1, 24, {1, 2, 3, 4, 5, 6});
  rgb.setChannel(GreenChannel, m);
  EXPECT_EQ(valuesOf(rgb), (std::vector<int>{1, 7, 3, 4, 9, 6}));
  Image rgba = imageOf(2, 1, 32, {1, 2, 3, 4, 5, 6, 7, 8});
  rgba.setChannel(FourthChannel, m);
  EXPECT_EQ(valuesOf(rgba), (std::vector<int>{1, 2, 3, 7, 5, 6, 7, 9}));
  Image grey = imageOf(2, 1, 8, {1, 2});
  grey.setChannel(BlueChannel, m);
  // An 8-bit image has one byte per pixel, so the channel named makes no difference.
  EXPECT_EQ(valuesOf(grey), (std::vector<int>{7, 9}));
  Image wide = imageOf(2, 1, 16, {0x1234, 0xabcd});
  wide.setChannel(RedChannel, m);
  std::vector<int> bytes;
  for (std::size_t k = 0; k < wide.dataLength(); ++k) bytes.push_back(wide.getData()[k]);
  // The first byte in memory of each 16-bit pixel takes the value; the other is kept.
  std::uint16_t a = 0x1234, b = 0xabcd;
  unsigned char pa[2], pb[2];
  std::memcpy(pa, &a, 2);
  std::memcpy(pb, &b, 2);
  // The kept bytes are taken from the memory image of each 16-bit value, so the expectation holds
  // in either byte order. On a little-endian machine 0x1234 is stored as 34 12, and the 34 is
  // replaced by 7.
  EXPECT_EQ(bytes, (std::vector<int>{7, pa[1], 9, pb[1]}));
}

TEST(PixelMatrix, SetChannelRefusesOtherSizesAndAMissingChannel) {
  Image rgb = imageOf(2, 1, 24, {1, 2, 3, 4, 5, 6});
  // Two rows of one column hold as many elements as the image has pixels, so the two dimensions
  // must be compared separately, not their product.
  expectError<SizeError>([&] { rgb.setChannel(RedChannel, PixelMatrix<unsigned char>(2, 1)); },
                         "This image and pixelMatrix have different sizes", "void Image::setChannel(...)");
  // Writing to the absent fourth channel is an error, although reading it from a 24-bit image
  // gives zeros.
  expectError<RangeError>([&] { rgb.setChannel(FourthChannel, PixelMatrix<unsigned char>(1, 2)); },
                          "Invalid image channel", "void Image::setChannel(...)");
  EXPECT_EQ(valuesOf(rgb), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

}  // namespace
