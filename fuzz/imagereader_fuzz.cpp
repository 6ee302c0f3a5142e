// Feeds each input to Image::readFile as a TIFF file (or as an IMG file when it begins with
// "0000"), then reads every page through a TIFF-page source. Errors of the system's own kinds
// are the expected outcome; anything else (a crash, a sanitizer report, a standard exception)
// is a finding.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/exception.h"
#include "fuzz/fuzzinput.h"
#include "imaging/image.h"
#include "imaging/imagereader.h"
#include "imaging/imagesourcetiffstackplane.h"

namespace {

void readPages(const std::string& path) {
  try {
    ImageSourceTiffStackPlane source;
    source.setTiffStackFilename(path);
    Image image;
    for (int page = 0; page < source.getNumImages() && page < 4; ++page) {
      source.setPlane(page);
      ImageReader().read(image, source);
    }
  } catch (const Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bool img = size >= 4 && std::memcmp(data, "0000", 4) == 0;
  const std::string path = writeFuzzInput(data, size, img ? "input.img" : "input.tif");
  if (path.empty()) return 0;
  try {
    Image image;
    image.readFile(path, "");
  } catch (const Exception&) {
  }
  readPages(path);
  return 0;
}
