// The physical size of one pixel: width (along a row), height (along a column) and their ratio
// height / width, in one length unit. Each value remembers whether its setter gave it, so that
// compute() can derive a missing one from the others; the stored number is always readable.
// Equality compares the three sizes exactly and ignores the unit and the flags.
#pragma once

#include "core/lengthunit.h"
#include "linalg/qavelvector.h"

class PixelCalibration {
 public:
  PixelCalibration();

  // Sizes 1, all three unset, the metre.
  void clear();

  // Each stores the value and marks it set; nothing is derived until compute().
  void setPixelWidth(float width);
  void setPixelHeight(float height);
  void setAspectRatio(float ratio);
  float getPixelWidth() const { return pixelWidth; }
  float getPixelHeight() const { return pixelHeight; }
  float getAspectRatio() const { return aspectRatio; }
  bool isPixelWidthUnset() const { return pixelWidthUnset; }
  bool isPixelHeightUnset() const { return pixelHeightUnset; }
  bool isAspectRatioUnset() const { return aspectRatioUnset; }

  void setLengthUnit(const LengthUnit& unit);
  const LengthUnit& getLengthUnit() const { return lengthUnit; }

  // [pixel height, pixel width].
  Vector<float> getPixelSize() const;
  float pixelDiagonal() const;

  // Derives at most one unset value from the set ones (square pixels when only one size is
  // set); never changes a flag. Divisions are unguarded: a zero gives inf or NaN.
  void compute();

  bool operator==(const PixelCalibration& other) const;
  bool operator!=(const PixelCalibration& other) const { return !(*this == other); }

 private:
  float pixelWidth;
  float pixelHeight;
  float aspectRatio;
  bool pixelWidthUnset;
  bool pixelHeightUnset;
  bool aspectRatioUnset;
  LengthUnit lengthUnit;
};
