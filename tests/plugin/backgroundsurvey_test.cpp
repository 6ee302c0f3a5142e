// The background survey read straight from a photograph's pixels, checked against the grey
// images that the imaging layer's own conversions make of the same pixels.
#include "plugin/tool/backgroundsurvey.h"

#include <gtest/gtest.h>

#include "imaging/colormap.h"
#include "imaging/image.h"

namespace {

// A picture whose bytes vary from pixel to pixel and from channel to channel.
Image picture(int depth) {
  Image image(61, 47, depth);
  const int bytes = Image::bytesPerPixel(depth);
  for (int y = 0; y < 47; ++y)
    for (int x = 0; x < 61 * bytes; ++x)
      image.getPixels()[y][x] = (unsigned char)((x * 37 + y * 11 + (x % bytes) * 90) % 256);
  return image;
}

void expectSame(const BackgroundSurvey& survey, const Image& grey, const char* what) {
  const BackgroundSurvey oracle(grey);
  EXPECT_DOUBLE_EQ(survey.borderMean(), oracle.borderMean()) << what;
  EXPECT_DOUBLE_EQ(survey.middleMean(), oracle.middleMean()) << what;
  EXPECT_EQ(survey.verdict(), oracle.verdict()) << what;
}

}  // namespace

TEST(BackgroundSurvey, ReadsTheChannelOrTheGreyLevelOfEveryDepthAsTheConversionsMakeThem) {
  for (const int depth : {24, 32}) {
    const Image colour = picture(depth);
    Image grey(colour);
    grey.make8bitsGrayscale();
    expectSame(BackgroundSurvey(colour, 0), grey, "intensity");
    for (int channel = 1; channel <= 3; ++channel)
      expectSame(BackgroundSurvey(colour, channel), colour.channel(ImageChannel(channel - 1)),
                 "a colour channel");
  }
  const Image grey = picture(8);
  for (int channel = 0; channel <= 3; ++channel)
    expectSame(BackgroundSurvey(grey, channel), grey, "grey, any channel");
  // A palette image and a 16-bit one go through the conversions.
  Image palette = picture(8);
  Colormap ramp(256);
  for (int i = 0; i < 256; ++i) {
    ramp.getRed()[i] = (unsigned char)(255 - i);
    ramp.getGreen()[i] = (unsigned char)(i / 2);
    ramp.getBlue()[i] = 7;
  }
  palette.setColormap(ramp);
  expectSame(BackgroundSurvey(palette, 1), palette.channel(RedChannel), "palette, red");
  Image wide(61, 47, 16);
  for (int y = 0; y < 47; ++y)
    for (int x = 0; x < 61; ++x)
      reinterpret_cast<unsigned short*>(wide.getPixels()[y])[x] = (unsigned short)(x * 900 + y);
  Image scaled(wide);
  scaled.make8bitsGrayscale();
  expectSame(BackgroundSurvey(wide, 2), scaled, "16 bits");
}
