// Image resizing: the fitted output size, nearest resampling of every depth, palettes and
// calibrations kept, images already of the output size, and the refused interpolation modes.
#include <vector>

#include "core/usageerror.h"
#include "imaging/deptherror.h"
#include "imaging/resizexform.h"
#include "tests/common/testing.h"
#include "tests/imaging/pixelmatrix_testing.h"

using namespace pixeltest;

namespace {

// Gives the size that a w x h image would get; convertSize overwrites its arguments, which are
// this function's own copies.
std::pair<int, int> outputSize(bool aspect, int targetWidth, int targetHeight, int w, int h) {
  ResizeXForm resize(NearestInterpolation);
  resize.setAspectFriendly(aspect);
  resize.setSize(targetWidth, targetHeight);
  resize.convertSize(w, h);
  return {w, h};
}

TEST(ResizeXForm, FitsTheOutputInsideTheTargetWhenAsked) {
  struct Case {
    bool aspect;
    int tw, th, w, h, outW, outH;
  };
  // The smaller of the two ratios scales both sides: 200 x 100 into 50 x 50 uses 0.25 and gives 50
  // x 25, while 4 x 5 into 2 x 10 uses 0.5 and drops the fraction of 2.5. Small images grow too,
  // so 3 x 2 fills 30 x 20. Without the aspect rule the target is taken as it stands, and a source
  // with an empty side keeps its size.
  const Case cases[] = {{true, 50, 50, 200, 100, 50, 25}, {true, 50, 50, 100, 200, 25, 50},
                        {true, 2, 10, 4, 5, 2, 2},        {true, 10, 2, 5, 4, 2, 2},
                        {true, 30, 20, 3, 2, 30, 20},     {false, 7, 3, 200, 100, 7, 3},
                        {true, 20, 20, 0, 5, 0, 5},       {true, 3000, 2000, 6000, 4000, 3000, 2000}};
  for (const Case& c : cases)
    EXPECT_EQ(outputSize(c.aspect, c.tw, c.th, c.w, c.h), std::pair(c.outW, c.outH))
        << c.w << " x " << c.h << " into " << c.tw << " x " << c.th;
  ResizeXForm resize(NearestInterpolation);
  EXPECT_FALSE(resize.isAspectFriendly());
}

// Pixel (i, j) of the result is source pixel (floor(i Ws / Wd), floor(j Hs / Hd)), every byte of it.
TEST(ResizeXForm, ResamplesEveryDepthByNearestNeighbour) {
  for (int depth : {8, 16, 24, 32}) {
    const int ws = 4, hs = 3, bytes = depth / 8;
    Image source(ws, hs, depth);
    // Seven is odd, so the byte values repeat only after 256 bytes, and a byte taken from a wrong
    // channel or pixel shows up.
    for (std::size_t k = 0; k < source.dataLength(); ++k) source.getData()[k] = (unsigned char)(k * 7 + 1);
    // The sizes enlarge both sides, shrink the width alone, and use a ratio that is not whole: for
    // a width of 5 the source columns are 0, 0, 1, 2, 3.
    for (auto [wd, hd] : {std::pair{8, 6}, {2, 3}, {5, 2}}) {
      ResizeXForm resize(NearestInterpolation);
      resize.setSize(wd, hd);
      Image result;
      resize.apply(result, source);
      ASSERT_EQ(result.getWidth(), wd);
      ASSERT_EQ(result.getHeight(), hd);
      ASSERT_EQ(result.getDepth(), depth);
      for (int j = 0; j < hd; ++j)
        for (int i = 0; i < wd; ++i)
          for (int b = 0; b < bytes; ++b)
            EXPECT_EQ(result.getPixels()[j][i * bytes + b],
                      source.getPixels()[j * hs / hd][(i * ws / wd) * bytes + b])
                << depth << " bits, " << wd << " x " << hd << " at " << i << ", " << j;
    }
  }
  Image row = imageOf(4, 1, 8, {10, 11, 12, 13});
  ResizeXForm resize(NearestInterpolation);
  resize.setSize(8, 1);
  resize.apply(row);
  EXPECT_EQ(valuesOf(row), (std::vector<int>{10, 10, 11, 11, 12, 12, 13, 13}));
  // The row is now 8 pixels wide, so the second resize reads columns 0 and 4 of the enlarged row,
  // which hold 10 and 12.
  resize.setSize(2, 1);
  resize.apply(row);
  EXPECT_EQ(valuesOf(row), (std::vector<int>{10, 12}));
}

TEST(ResizeXForm, KeepsPalettesAndCalibrations) {
  Image indexed = imageOf(2, 2, 8, {0, 1, 2, 3});
  Colormap palette(4);
  for (int i = 0; i < 4; ++i)
    palette.getRed()[i] = palette.getGreen()[i] = palette.getBlue()[i] = (unsigned char)(60 * i);
  // Entry 1 becomes (200, 60, 60), so a palette rebuilt from grey levels would not compare equal.
  palette.getRed()[1] = 200;
  indexed.setColormap(palette);
  // The header is edited as a copy, so the calibration reaches the image only through setHeader.
  ImageHeader header = indexed.getHeader();
  header.setPixelCalibration(micrometres(2, 3));
  indexed.setHeader(header);
  ResizeXForm resize(NearestInterpolation);
  resize.setSize(4, 2);
  Image copy;
  // The separate destination has to be filled first, because the next call replaces the source by
  // its own resized form.
  resize.apply(copy, indexed);
  resize.apply(indexed);
  for (const Image* image : {&indexed, &copy}) {
    ASSERT_TRUE(image->isIndexed());
    EXPECT_TRUE(*image->getColormap() == palette);
    // Only the width doubles, so each index is repeated along its row; the indexes themselves are
    // resampled, not the colours they stand for.
    EXPECT_EQ(valuesOf(*image), (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3}));
    EXPECT_TRUE(sameCalibration(image->getHeader().getPixelCalibration(), micrometres(2, 3)));
  }
}

TEST(ResizeXForm, ImagesOfTheOutputSizeAreLeftOrAssigned) {
  Image image = imageOf(3, 2, 8, {1, 2, 3, 4, 5, 6});
  ImageHeader header = image.getHeader();
  // An unusual plane count marks the header, to show that the image was not built anew.
  header.setPlanes(7);
  image.setHeader(header);
  // Bilinear mode is refused for a real change of size, so passing here shows that equal sizes are
  // handled before the mode is checked.
  ResizeXForm resize(BilinearInterpolation);
  resize.setSize(3, 2);
  resize.apply(image);
  EXPECT_EQ(image.getHeader().getPlanes(), 7);
  EXPECT_EQ(valuesOf(image), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  // The destination starts with another size and depth, both of which must give way to those of
  // the source.
  Image destination = imageOf(1, 1, 24, {9, 9, 9});
  resize.apply(destination, image);
  EXPECT_EQ(destination.getDepth(), 8);
  EXPECT_EQ(valuesOf(destination), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(ResizeXForm, OnlyNearestInterpolationResizes) {
  Image image = imageOf(3, 2, 8, {1, 2, 3, 4, 5, 6});
  ResizeXForm resize(BilinearInterpolation);
  resize.setSize(6, 4);
  Image destination;
  expectError<UsageError>([&] { resize.apply(destination, image); },
                          "Images are resized by nearest interpolation only",
                          "void ResizeXForm::apply(Image&,const Image&) const");
  // The in-place form reports the signature of the two-image form, which does the resizing for
  // both.
  expectError<UsageError>([&] { resize.apply(image); }, "Images are resized by nearest interpolation only",
                          "void ResizeXForm::apply(Image&,const Image&) const");
  // The refused in-place call must leave the image as it was.
  EXPECT_EQ(valuesOf(image), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(ResizeXForm, SourcesWithoutPixelsGiveBlankImages) {
  // With no columns there is nothing to sample, but the depth of 8 is valid, so the result still
  // has the requested 2 x 2 pixels, all zero.
  Image empty(0, 3, 8);
  ResizeXForm resize(NearestInterpolation);
  resize.setSize(2, 2);
  Image result;
  resize.apply(result, empty);
  EXPECT_EQ(valuesOf(result), (std::vector<int>{0, 0, 0, 0}));
  // A default image brings no valid depth for the output, so creating the result fails instead of
  // giving a blank image.
  Image none;
  expectError<DepthError>([&] { resize.apply(none); }, "Invalid depth value", "void Image::init(...)");
}

}  // namespace
