// The physical pixel size that a photograph records itself, never a platform's default density:
// a JPEG file's JFIF density in dots per inch or per centimetre, a PNG file's pHYs chunk in
// dots per metre, a TIFF file's resolution as ImageReader takes it when it names a unit. The
// size is in micrometres. A photograph that records none gets a default PixelCalibration (all
// three values unset, width 1), so that its lengths are in pixels: isPixelWidthUnset() tells.
#pragma once

#include <QString>

#include "imaging/pixelcalibration.h"

class PhotoCalibration {
 public:
  // The calibration of a JPEG or PNG file, known by its first bytes, from its header alone;
  // none for a file of another kind or one that cannot be read.
  static PixelCalibration read(const QString& photograph);
  // The calibration of a TIFF file as ImageReader read it, when it holds a size in a unit.
  // None otherwise: the reader's metre stands for no unit (ResolutionUnit 1 or absent without
  // a "unit=" key it knows, so also the "unit=m" that ImageWriter writes for no calibration).
  static PixelCalibration fromTiff(const PixelCalibration& read);
};
