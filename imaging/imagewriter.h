// Writes one Image as a single-page, uncompressed TIFF file in the machine's byte order: 8-bit
// grey or palette, 16-bit grey, 24-bit RGB or 32-bit RGB and an unspecified fourth sample, with the pixel
// calibration as resolutions. Centimetres are written as ResolutionUnit 3; any other unit as ResolutionUnit 1
// (none) with the description "unit=" and the unit's symbol, which the reader turns back into
// the unit. Every write is checked: a failure throws FileWriteError naming the file and the
// reason, and leaves no file behind (an existing file is replaced whole or kept). Stateless.
#pragma once

#include <string>

#include "imaging/image.h"

typedef struct tiff TIFF;

class ImageWriter {
 public:
  // FileWriteError "File already exists" when overwrite is off and the file can be opened;
  // SizeError for an image without pixels.
  void write(const Image& image, const std::string& filename, bool overwrite);

 private:
  void writeTIFF(TIFF* tif, const Image& image);
  void writeTIFFHeader(TIFF* tif, const ImageHeader& header);
  void writeTIFFPixels(TIFF* tif, const Image& image);
  // Always 256 entries: a shorter palette is padded with black, a longer one cut.
  void writeTIFFColormap(TIFF* tif, const ImageHeader& header);
  void writeTiffCalibration(TIFF* tif, const ImageHeader& header);
};
