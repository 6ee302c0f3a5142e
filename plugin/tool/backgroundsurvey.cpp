/*
 * Averages grey levels over two regions of an image, the border band and the middle, and compares
 * the two means. The constructor picks how a pixel's level is read from the depth and channel, and
 * measure() does the same sums for each choice. Both means are fixed at construction; verdict()
 * only compares them.
 */
#include "plugin/tool/backgroundsurvey.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "imaging/image.h"

namespace {

// The sum of level(row, x) over the columns and rows [x0, x1) x [y0, y1), and the number of
// pixels summed.
template <class Level>
double sumOver(const Image& image, const Level& level, int x0, int x1, int y0, int y1,
               long long& count) {
  double sum = 0;
  for (int y = y0; y < y1; ++y) {
    const unsigned char* row = image.getPixels()[y];
    for (int x = x0; x < x1; ++x) sum += level(row, x);
  }
  count = (long long)(x1 - x0) * (y1 - y0);
  return sum;
}

// The mean grey levels of the border band and of the middle ninth.
template <class Level>
std::pair<double, double> measure(const Image& image, const Level& level) {
  const int w = image.getWidth(), h = image.getHeight();
  // With a side under 3 pixels both means stay 0, which verdict() reports as undecided.
  if (w < 3 || h < 3) return {0, 0};
  // A 400 by 300 image gets a band of 15 pixels; below 20 pixels the division gives 0 and the band
  // is held at 1.
  const int band = std::max(1, std::min(w, h) / 20);
  long long n = 0, total = 0;
  double sum = sumOver(image, level, 0, w, 0, band, n);
  total += n;
  sum += sumOver(image, level, 0, w, h - band, h, n);
  total += n;
  // The side strips leave out the top and bottom bands, so the corners are not counted twice.
  sum += sumOver(image, level, 0, band, band, h - band, n);
  total += n;
  sum += sumOver(image, level, w - band, w, band, h - band, n);
  total += n;
  // For a width of 100 the columns are 33 to 66; taking w / 3 off both ends keeps the region
  // centred.
  const double middle = sumOver(image, level, w / 3, w - w / 3, h / 3, h - h / 3, n);
  return {sum / double(total), middle / double(std::max(n, 1LL))};
}

std::pair<double, double> measureGrey(const Image& grey) {
  return measure(grey, [](const unsigned char* row, int x) { return row[x]; });
}

}  // namespace

BackgroundSurvey::BackgroundSurvey(const Image& image, int channel) {
  const int depth = image.getDepth(), step = Image::bytesPerPixel(depth);
  std::pair<double, double> means;
  if (depth == 8 && !image.isIndexed()) {
    means = measureGrey(image);
  } else if ((depth == 24 || depth == 32) && channel >= 1 && channel <= 3) {
    // Channel 1 is the pixel's first byte: with 4 bytes per pixel, channel 3 of column 2 is byte 2
    // * 4 + 3 - 1 = 10.
    means = measure(image,
                    [&](const unsigned char* row, int x) { return row[x * step + channel - 1]; });
  } else if (depth == 24 || depth == 32) {
    // The grey level of make8bitsGrayscale.
    means = measure(image, [&](const unsigned char* row, int x) {
      const unsigned char* p = row + x * step;
      return (p[0] + p[1] + p[2]) / 3;
    });
  } else if (channel >= 1 && channel <= 3 && depth != 16) {
    means = measureGrey(image.channel(ImageChannel(channel - 1)));  // a palette image
  } else {
    // The conversion changes the image, so it works on a copy. Images of 16 bits come here
    // whatever the channel, and palette images when no colour channel is asked for.
    Image grey(image);
    grey.make8bitsGrayscale();
    means = measureGrey(grey);
  }
  std::tie(border, middle) = means;
}

BackgroundSurvey::BackgroundSurvey(const Image& grey) {
  std::tie(border, middle) = measureGrey(grey);
}

BackgroundSurvey::Verdict BackgroundSurvey::verdict() const {
  // A difference of exactly 10 is still undecided: 130 against 120 gives no answer, 131 against
  // 120 gives light.
  if (std::fabs(border - middle) <= 10) return Undecided;
  return border > middle ? Light : Dark;
}

QString BackgroundSurvey::name(Verdict verdict) {
  return verdict == Light ? "light" : verdict == Dark ? "dark" : "undecided";
}
