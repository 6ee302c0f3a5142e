/*
 * Resamples images to a target size by copying whole source pixels, and halves them channel by
 * channel through a float resizer. Both apply overloads take the output size from convertSize, and
 * nearestResize asks it again, so the target must not change in between. The nearest path fills a
 * local image and swaps it in last, so destination and source may be the same object. The halving
 * path picks a grey or a colour route by depth and palette, and both end in halveChannels.
 */
#include "imaging/resizexform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/throwerror.h"
#include "core/usageerror.h"
#include "imaging/deptherror.h"
#include "imaging/image.h"
#include "imaging/matrixresize.h"

namespace {

// Destination pixel i of one row is source pixel column[i], Bytes bytes each.
template <int Bytes>
void copyPixels(unsigned char* to, const unsigned char* from, const std::vector<int>& column) {
  for (std::size_t i = 0; i < column.size(); ++i)
    std::memcpy(to + i * Bytes, from + std::size_t(column[i]) * Bytes, Bytes);
}

// Turns the run-time pixel size into a template argument, so that each memcpy has a constant
// length; a size other than 1, 2 or 3 is copied as 4 bytes.
void copyRow(int bytes, unsigned char* to, const unsigned char* from, const std::vector<int>& column) {
  switch (bytes) {
    case 1:
      return copyPixels<1>(to, from, column);
    case 2:
      return copyPixels<2>(to, from, column);
    case 3:
      return copyPixels<3>(to, from, column);
    default:
      return copyPixels<4>(to, from, column);
  }
}

// The side of the fitted box: product / divisor in single precision, to nearest, ties to even.
int fittedSide(long long product, int divisor) {
  // A tie goes to the even side in the default rounding mode: 33 / 2 = 16.5 gives 16.
  return int(std::nearbyint(float(product) / float(divisor)));
}

// destination becomes the source at half size with the first channels of the source halved by
// the resizer.
void halveChannels(Image& destination, const Image& source, int channels, MatrixResize<float>& resizer) {
  // init below would discard the source pixels before they are read, so an aliased source is
  // copied first.
  if (&destination == &source) {
    const Image copy(source);
    return halveChannels(destination, copy, channels, resizer);
  }
  // Integer division drops an odd last row or column: 5 x 3 becomes 2 x 1.
  destination.init(source.getWidth() / 2, source.getHeight() / 2, source.getDepth());
  PixelMatrix<unsigned char> m;
  for (int channel = 0; channel < channels; ++channel) {
    // m was shrunk by the previous pass; the conversion sizes it to the source again.
    m.convertFromImage(source, ImageChannel(channel));
    resizer.halve(m);
    destination.setChannel(ImageChannel(channel), m);
  }
}

}  // namespace

ResizeXForm::ResizeXForm(InterpolationMode mode) : interpolationMode(mode) {}

ResizeXForm::~ResizeXForm() = default;

void ResizeXForm::setSize(int targetWidth, int targetHeight) {
  width = targetWidth;
  height = targetHeight;
}

void ResizeXForm::convertSize(int& w, int& h) const {
  if (!aspectFriendly) {
    w = width;
    h = height;
    return;
  }
  // Keeps fittedSide from dividing by zero.
  if (w <= 0 || h <= 0) return;
  // Compares height / h with width / w by cross products, without rounding. A 200 x 50 source in a
  // 100 x 100 box gives 20000 > 5000, so the width binds: w = 100 and h = 5000 / 200 = 25.
  if ((long long)height * w > (long long)width * h) {
    h = fittedSide((long long)width * h, w);
    w = width;
  } else {
    w = fittedSide((long long)height * w, h);
    h = height;
  }
}

void ResizeXForm::apply(Image& destination, const Image& source) const {
  int w = source.getWidth(), h = source.getHeight();
  convertSize(w, h);
  if (w == source.getWidth() && h == source.getHeight()) {
    destination = source;
    return;
  }
  // Checked after the size test, so the other modes still pass images that need no resize.
  if (interpolationMode != NearestInterpolation)
    throwError<UsageError>("void ResizeXForm::apply(Image&,const Image&) const",
                           "Images are resized by nearest interpolation only");
  nearestResize(destination, source);
}

void ResizeXForm::apply(Image& image) const {
  int w = image.getWidth(), h = image.getHeight();
  convertSize(w, h);
  if (w == image.getWidth() && h == image.getHeight()) return;
  Image resized;
  apply(resized, image);
  image.swap(resized);
}

void ResizeXForm::nearestResize(Image& destination, const Image& source) const {
  const int ws = source.getWidth(), hs = source.getHeight(), depth = source.getDepth();
  int wd = ws, hd = hs;
  convertSize(wd, hd);
  Image result(wd, hd, depth);
  ImageHeader header = result.getHeader();
  header.setPixelCalibration(source.getHeader().getPixelCalibration());
  result.setHeader(header);
  if (source.isIndexed()) result.setColormap(*source.getColormap());
  if (ws <= 0 || hs <= 0) {
    result.clear();
  } else {
    std::vector<int> column(std::size_t(std::max(wd, 0)));
    // The table serves every row. With ws = 5 and wd = 3 it holds 0, 1, 3. The min catches a
    // quotient that single precision rounds up to ws.
    for (int i = 0; i < wd; ++i)
      column[i] = std::min(ws - 1, int(std::floor(float((long long)i * ws) / float(wd))));
    const int bytes = source.bytesPerPixel();
    for (int j = 0; j < hd; ++j) {
      const int row = std::min(hs - 1, int(std::floor(double((long long)j * hs) / double(hd))));
      copyRow(bytes, result.getPixels()[j], source.getPixels()[row], column);
    }
  }
  destination.swap(result);
}

void ResizeXForm::halve(Image& destination, const Image& source) {
  switch (source.getDepth()) {
    case 8:
      // Under an identity palette the index is the grey level and can be averaged. Means of other
      // indices would pick unrelated colours, so those images are expanded to 24 bits first.
      if (!source.isIndexed() || source.getColormap()->isIdentity()) return halveGrayscaleImage(destination, source);
      {
        Image colour(source);
        colour.make24bits();
        return halveTrueColorImage(destination, colour);
      }
    case 24:
    case 32:
      return halveTrueColorImage(destination, source);
    default:
      throwError<DepthError>("void ResizeXForm::halve(Image&,const Image&)", "Cannot halve 16 bits images");
  }
}

void ResizeXForm::halveGrayscaleImage(Image& destination, const Image& source) const {
  if (source.getDepth() != 8)
    throwError<DepthError>("void ResizeXForm::halveGrayscaleImage(Image&,const Image&) const",
                           "Cannot halve non-8 bits images in grey");
  MatrixResize<float> resizer;
  halveChannels(destination, source, 1, resizer);
}

void ResizeXForm::halveTrueColorImage(Image& destination, const Image& source) {
  if (source.getDepth() != 24 && source.getDepth() != 32)
    throwError<DepthError>("void ResizeXForm::halveTrueColorImage(Image&,const Image&)",
                           "Cannot halve 8 or 16 bits images in colour");
  MatrixResize<float> resizer;
  // The resizer lives only for this call, so this object joins it as a monitor here to pass its
  // notifications on.
  resizer.addMonitor(static_cast<ProgressMonitor&>(*this));
  halveChannels(destination, source, source.getDepth() / 8, resizer);
}
