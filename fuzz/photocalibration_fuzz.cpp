// Feeds each input to PhotoCalibration::read as a photograph, and to PhotoCalibration::fromTiff
// with the calibration ImageReader reads from it as a TIFF header. Each must give a pixel size
// that is positive and finite, or none. Errors of the system's own kinds are the expected
// outcome of reading the header; anything else is a finding.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/exception.h"
#include "fuzz/fuzzinput.h"
#include "host/photocalibration.h"
#include "imaging/imageheader.h"
#include "imaging/imagereader.h"

namespace {

void requireSizeOrNone(const PixelCalibration& calibration, const char* reader) {
  if (calibration.isPixelWidthUnset()) return;
  for (const float size : {calibration.getPixelWidth(), calibration.getPixelHeight()})
    fuzzRequire(std::isfinite(size) && size > 0,
                std::string(reader) + " gives a positive size or none: " + std::to_string(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = writeFuzzInput(data, size, "photograph");
  if (path.empty()) return 0;
  requireSizeOrNone(PhotoCalibration::read(QString::fromStdString(path)), "PhotoCalibration::read");
  try {
    ImageHeader header;
    ImageReader().read(header, path);
    requireSizeOrNone(PhotoCalibration::fromTiff(header.getPixelCalibration()), "PhotoCalibration::fromTiff");
  } catch (const Exception&) {
  }
  return 0;
}
