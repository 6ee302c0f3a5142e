/*
 * Stores the sizes with flags telling given values from derived ones, and fills in a missing value
 * on request. Setters do not trigger this, so compute() must be called after them before a derived
 * size is read.
 */
#include "imaging/pixelcalibration.h"

#include <cmath>

#include "core/maths.h"

PixelCalibration::PixelCalibration() { clear(); }

void PixelCalibration::clear() {
  pixelWidth = 1.0f;
  pixelHeight = 1.0f;
  aspectRatio = 1.0f;
  pixelWidthUnset = true;
  pixelHeightUnset = true;
  aspectRatioUnset = true;
  lengthUnit.setScale(0);
}

void PixelCalibration::setPixelWidth(float width) {
  pixelWidth = width;
  pixelWidthUnset = false;
}

void PixelCalibration::setPixelHeight(float height) {
  pixelHeight = height;
  pixelHeightUnset = false;
}

void PixelCalibration::setAspectRatio(float ratio) {
  aspectRatio = ratio;
  aspectRatioUnset = false;
}

void PixelCalibration::setLengthUnit(const LengthUnit& unit) { lengthUnit.setScale(unit.getScale()); }

Vector<float> PixelCalibration::getPixelSize() const {
  Vector<float> size(2);
  size[0] = pixelHeight;
  size[1] = pixelWidth;
  return size;
}

float PixelCalibration::pixelDiagonal() const {
  return std::sqrt(Maths::sqr<float>(pixelWidth) + Maths::sqr<float>(pixelHeight));
}

void PixelCalibration::compute() {
  // Derived values stay flagged as unset, so changing the width from 2 to 3 and computing again
  // moves a derived height from 2 to 3.
  const bool width = !pixelWidthUnset;
  const bool height = !pixelHeightUnset;
  const bool ratio = !aspectRatioUnset;
  if (width && height) {
    if (!ratio) aspectRatio = pixelHeight / pixelWidth;
  } else if (ratio && (width || !height)) {
    // Also reached when only the ratio is set: the stored width is then used, so ratio 2 after
    // clear() gives height 2.
    pixelHeight = aspectRatio * pixelWidth;
  } else if (ratio) {
    pixelWidth = pixelHeight / aspectRatio;
  } else if (width) {
    pixelHeight = pixelWidth;
  } else if (height) {
    pixelWidth = pixelHeight;
  }
}

bool PixelCalibration::operator==(const PixelCalibration& other) const {
  return pixelWidth == other.pixelWidth && pixelHeight == other.pixelHeight &&
         aspectRatio == other.aspectRatio;
}
