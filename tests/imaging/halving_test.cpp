// Image halving: 2 x 2 means of every channel against numpy, the grey, palette and colour paths,
// the relayed notifications, a cancel carried to the later channels, and the refused depths.
#include <functional>
#include <vector>

#include "imaging/colormap.h"
#include "imaging/deptherror.h"
#include "imaging/resizexform.h"
#include "tests/common/testing.h"
#include "tests/imaging/filterfixtures_testing.h"
#include "tests/imaging/pixelmatrix_testing.h"

using namespace filtertest;
using namespace fixturetest;
using namespace pixeltest;

namespace {

// The numpy fixture: four 7 x 9 channels, then their four 3 x 4 halves.
const std::vector<PixelMatrix<int>>& channels() {
  // Read once and shared. Channel c has its expected half at index 4 + c, which the tests below
  // rely on.
  static const std::vector<PixelMatrix<int>> m = matrices<int>("halving.txt");
  return m;
}

// A 9 x 7 image of the given depth whose channel c is fixture channel c.
Image fixtureImage(int depth) {
  // Image takes the width first, while the fixture matrices are indexed by row and then column.
  Image image(9, 7, depth);
  const int bytes = depth / 8;
  // The channels of a pixel are interleaved along the row: at depth 24, channel 1 of pixel 2 is
  // byte 2 * 3 + 1 = 7.
  for (int i = 0; i < 7; ++i)
    for (int j = 0; j < 9; ++j)
      for (int c = 0; c < bytes; ++c) image.getPixels()[i][j * bytes + c] = (unsigned char)channels()[c](i, j);
  return image;
}

// Byte c of every pixel, row by row.
std::vector<int> channelOf(const Image& image, int c) {
  std::vector<int> values;
  const int bytes = image.bytesPerPixel();
  for (int i = 0; i < image.getHeight(); ++i)
    for (int j = 0; j < image.getWidth(); ++j) values.push_back(image.getPixels()[i][j * bytes + c]);
  return values;
}

// Converts to int so that a fixture matrix compares directly with the result of channelOf, in the
// same row order.
std::vector<int> valuesOf(const PixelMatrix<int>& m) {
  std::vector<int> values;
  for (long double v : elementsOf(m)) values.push_back(int(v));
  return values;
}

// Cancels the halving in progress when it hears the given start.
class StartCanceller : public Recorder {
 public:
  explicit StartCanceller(int start) : at(start) {}
  void subjectStarted(const std::string& message) override {
    Recorder::subjectStarted(message);
    // Starts count from 1, and cancel is called at one start only. The base call comes first, so
    // "started" is logged ahead of any "canceled".
    if (++starts == at) currentSubject().cancel();
  }

 private:
  int at, starts = 0;
};

// Sizes are halved rounding down, so 9 x 7 gives 4 x 3 and the odd last column and row drop out.
// The grey path notifies nothing.
TEST(Halving, GreyImagesHalveTheirOneChannel) {
  ResizeXForm resize(NearestInterpolation);
  Recorder recorder;
  resize.addMonitor(recorder);
  Image half;
  resize.halve(half, fixtureImage(8));
  EXPECT_EQ(half.getWidth(), 4);
  EXPECT_EQ(half.getHeight(), 3);
  EXPECT_EQ(half.getDepth(), 8);
  EXPECT_EQ(channelOf(half, 0), valuesOf(channels()[4]));
  EXPECT_TRUE(recorder.events.empty());
  // The destination still has its earlier 4 x 3 size here, so halve must resize it to 2 x 1.
  Image small(5, 3, 8);
  small.clear();
  resize.halve(half, small);
  EXPECT_EQ(half.getWidth(), 2);
  EXPECT_EQ(half.getHeight(), 1);
}

// Each channel is halved as a run of its own, so a monitor hears one started and finished pair per
// channel: three at depth 24, four at depth 32.
TEST(Halving, ColourImagesHalveEveryChannelAndRelayEachChannelsNotifications) {
  for (int depth : {24, 32}) {
    ResizeXForm resize(NearestInterpolation);
    Recorder recorder;
    resize.addMonitor(recorder);
    Image half;
    resize.halve(half, fixtureImage(depth));
    ASSERT_EQ(half.getDepth(), depth);
    ASSERT_EQ(half.getWidth(), 4);
    for (int c = 0; c < depth / 8; ++c) EXPECT_EQ(channelOf(half, c), valuesOf(channels()[4 + c])) << depth << ", " << c;
    std::vector<std::string> events;
    for (int c = 0; c < depth / 8; ++c) events.insert(events.end(), {"started", "finished"});
    EXPECT_EQ(recorder.events, events);
  }
}

TEST(Halving, PalettesOtherThanTheIdentityBecomeColour) {
  Image indexed = fixtureImage(8);
  Colormap palette(256);
  for (int i = 0; i < 256; ++i) {
    // Three different curves make swapped channels show up. The blue one wraps modulo 256: index
    // 37 gives 259, stored as 3.
    palette.getRed()[i] = (unsigned char)(255 - i);
    palette.getGreen()[i] = (unsigned char)(i / 2);
    palette.getBlue()[i] = (unsigned char)(i * 7);
  }
  indexed.setColormap(palette);
  ResizeXForm resize(NearestInterpolation);
  Image half;
  resize.halve(half, indexed);
  ASSERT_EQ(half.getDepth(), 24);
  ASSERT_EQ(half.getWidth(), 4);
  ASSERT_EQ(half.getHeight(), 3);
  const unsigned char* tables[3] = {palette.getRed(), palette.getGreen(), palette.getBlue()};
  for (int c = 0; c < 3; ++c) {
    std::vector<int> expected;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 4; ++j) {
        int sum = 0;
        // Colours are looked up before averaging, because the mean of palette indexes need not map
        // to the mean colour. The shift by 2 divides the sum of four by 4 and truncates, so a sum
        // of 10 gives 2.
        for (int a : {2 * i, 2 * i + 1})
          for (int b : {2 * j, 2 * j + 1}) sum += tables[c][channels()[0](a, b)];
        expected.push_back(sum >> 2);
      }
    EXPECT_EQ(channelOf(half, c), expected) << c;
  }
  Colormap identity(256);
  // With every entry equal to its index the image is plain grey, so it stays at 8 bits, even
  // though the destination was just left at 24.
  for (int i = 0; i < 256; ++i) identity.getRed()[i] = identity.getGreen()[i] = identity.getBlue()[i] = (unsigned char)i;
  indexed.setColormap(identity);
  resize.halve(half, indexed);
  EXPECT_EQ(half.getDepth(), 8);
  EXPECT_EQ(channelOf(half, 0), valuesOf(channels()[4]));
}

// The monitor cancels once, at the start of the second channel. The third still starts and is
// cancelled too, because the request is not cleared between channels; the first had already
// finished.
TEST(Halving, ACancelStaysSetForTheLaterChannels) {
  ResizeXForm resize(NearestInterpolation);
  StartCanceller canceller(2);
  resize.addMonitor(canceller);
  const Image source = fixtureImage(24);
  Image half;
  resize.halve(half, source);
  EXPECT_EQ(canceller.events,
            (std::vector<std::string>{"started", "finished", "started", "canceled", "started", "canceled"}));
  EXPECT_EQ(channelOf(half, 0), valuesOf(channels()[4]));
  for (int c : {1, 2}) {
    // A cancelled channel holds the unaveraged top left 3 x 4 corner of its source, since the
    // result has its halved size regardless.
    std::vector<int> corner;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 4; ++j) corner.push_back(channels()[c](i, j));
    EXPECT_EQ(channelOf(half, c), corner) << c;
  }
}

// Source and destination are one object, so the 9 x 7 pixels must be read before the 4 x 3 result
// replaces them. The last channel is compared: half 4 at depth 8, half 7 at depth 32.
TEST(Halving, AnImageMayBeHalvedIntoItself) {
  ResizeXForm resize(NearestInterpolation);
  for (int depth : {8, 32}) {
    Image image = fixtureImage(depth);
    resize.halve(image, image);
    ASSERT_EQ(image.getWidth(), 4);
    EXPECT_EQ(channelOf(image, depth / 8 - 1), valuesOf(channels()[4 + depth / 8 - 1])) << depth;
  }
}

TEST(Halving, SixteenBitImagesAndWrongPathsAreRefused) {
  ResizeXForm resize(NearestInterpolation);
  const Image deep = imageOf(2, 2, 16, {1000, 2000, 3000, 4000});
  Image destination = fixtureImage(8);
  expectError<DepthError>([&] { resize.halve(destination, deep); }, "Cannot halve 16 bits images",
                          "void ResizeXForm::halve(Image&,const Image&)");
  // The refusal comes before the destination is touched: it keeps both its size and its pixels.
  EXPECT_EQ(destination.getWidth(), 9);
  EXPECT_EQ(channelOf(destination, 0), valuesOf(channels()[0]));
  // The two paths are called directly here, bypassing the choice by depth that halve makes, so
  // their own depth checks are what refuses.
  expectError<DepthError>([&] { resize.halveGrayscaleImage(destination, fixtureImage(24)); },
                          "Cannot halve non-8 bits images in grey",
                          "void ResizeXForm::halveGrayscaleImage(Image&,const Image&) const");
  expectError<DepthError>([&] { resize.halveTrueColorImage(destination, fixtureImage(8)); },
                          "Cannot halve 8 or 16 bits images in colour",
                          "void ResizeXForm::halveTrueColorImage(Image&,const Image&)");
  EXPECT_EQ(destination.getWidth(), 9);
}

}  // namespace
