#include "plugin/tool/backgroundsurvey.h"

#include <algorithm>
#include <cmath>

#include "imaging/image.h"

namespace {

// The sum of the 8-bit grey image over the columns and rows [x0, x1) x [y0, y1), and the
// number of pixels summed.
double sumOver(const Image& grey, int x0, int x1, int y0, int y1, long long& count) {
  double sum = 0;
  for (int y = y0; y < y1; ++y) {
    const unsigned char* row = grey.getPixels()[y];
    for (int x = x0; x < x1; ++x) sum += row[x];
  }
  count = (long long)(x1 - x0) * (y1 - y0);
  return sum;
}

}  // namespace

BackgroundSurvey::BackgroundSurvey(const Image& image, int channel) {
  if (channel >= 1 && channel <= 3 && image.getDepth() != 16) {
    measure(image.channel(ImageChannel(channel - 1)));
    return;
  }
  if (image.getDepth() == 8 && !image.isIndexed()) {
    measure(image);
    return;
  }
  Image grey(image);
  grey.make8bitsGrayscale();
  measure(grey);
}

BackgroundSurvey::BackgroundSurvey(const Image& grey) { measure(grey); }

void BackgroundSurvey::measure(const Image& grey) {
  const int w = grey.getWidth(), h = grey.getHeight();
  if (w < 3 || h < 3) return;
  const int band = std::max(1, std::min(w, h) / 20);
  long long n = 0, total = 0;
  double sum = sumOver(grey, 0, w, 0, band, n);
  total += n;
  sum += sumOver(grey, 0, w, h - band, h, n);
  total += n;
  sum += sumOver(grey, 0, band, band, h - band, n);
  total += n;
  sum += sumOver(grey, w - band, w, band, h - band, n);
  total += n;
  border = sum / double(total);
  middle = sumOver(grey, w / 3, w - w / 3, h / 3, h - h / 3, n) / double(std::max(n, 1LL));
}

BackgroundSurvey::Verdict BackgroundSurvey::verdict() const {
  if (std::fabs(border - middle) <= 10) return Undecided;
  return border > middle ? Light : Dark;
}

QString BackgroundSurvey::name(Verdict verdict) {
  return verdict == Light ? "light" : verdict == Dark ? "dark" : "undecided";
}
