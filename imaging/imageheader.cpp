/*
 * Fills, copies, swaps and compares the description of an image. Construction, plain or by copy,
 * goes through clear(), so the members without initialisers have values before assignment replaces
 * them. Apart from swap(), palettes enter through setColormap(), which stores a copy of its own.
 */
#include "imaging/imageheader.h"

#include <utility>

ImageHeader::ImageHeader() { clear(); }

ImageHeader::ImageHeader(const ImageHeader& other) : ImageHeader() { *this = other; }

ImageHeader& ImageHeader::operator=(const ImageHeader& other) {
  if (&other == this) return *this;
  imageFormat = other.imageFormat;
  height = other.height;
  width = other.width;
  planes = other.planes;
  depth = other.depth;
  pixelCalibration = other.pixelCalibration;
  // The depth must be copied before this call, because setColormap() tests this header's depth; on
  // a fresh header it would still see 0 and drop the palette.
  if (other.colormap) setColormap(*other.colormap);
  return *this;
}

void ImageHeader::clear() {
  imageFormat = NoFormat;
  height = 0;
  width = 0;
  planes = 0;
  depth = 0;
  pixelCalibration.clear();
  colormap.reset();
}

void ImageHeader::swap(ImageHeader& other) {
  std::swap(imageFormat, other.imageFormat);
  std::swap(height, other.height);
  std::swap(width, other.width);
  std::swap(planes, other.planes);
  std::swap(depth, other.depth);
  std::swap(pixelCalibration, other.pixelCalibration);
  colormap.swap(other.colormap);
}

void ImageHeader::setColormap(const Colormap& palette) {
  if (depth == 8) colormap = std::make_unique<Colormap>(palette);
}

bool ImageHeader::operator==(const ImageHeader& other) const {
  return width == other.width && height == other.height && planes == other.planes && depth == other.depth &&
         pixelCalibration == other.pixelCalibration && imageFormat == other.imageFormat;
}
