// Feeds each input to the volume readers: as an LSM file, every channel of every plane (at most
// 4 and 4) through an LSM plane source; as a voxel matrix file, VoxelMatrix<float>::load; as a
// multi-page TIFF stack, VoxelMatrix<unsigned char>::loadTiffStackFile. Errors of the system's
// own kinds are the expected outcome; anything else (a crash, a sanitizer report, a standard
// exception) is a finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

#include "core/exception.h"
#include "fuzz/fuzzinput.h"
#include "imaging/image.h"
#include "imaging/imagereader.h"
#include "imaging/imagesourcelsmstackplane.h"
#include "imaging/voxelmatrix.h"

namespace {

void readLsm(const std::string& path) {
  // The header reading writes the magic number to standard output.
  std::ostringstream sink;
  std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
  try {
    ImageSourceLSMStackPlane source;
    source.setLSMStackFilename(path);
    Image image;
    for (int plane = 0; plane < std::min(source.getNumImages(), 4); ++plane)
      for (int frame = 0; frame < std::min(source.getChannel(), 4); ++frame) {
        source.setPlane(plane);
        source.setFrame(frame);
        ImageReader().read(image, source);
      }
  } catch (const Exception&) {
  }
  std::cout.rdbuf(old);
}

template <class Read>
void readAs(const uint8_t* data, size_t size, const char* suffix, Read read) {
  const std::string path = writeFuzzInput(data, size, std::string("input") + suffix);
  if (path.empty()) return;
  try {
    read(path);
  } catch (const Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  readAs(data, size, ".lsm", readLsm);
  readAs(data, size, ".vm", [](const std::string& path) { VoxelMatrix<float>().load(path); });
  readAs(data, size, ".tif", [](const std::string& path) { VoxelMatrix<unsigned char>().loadTiffStackFile(path); });
  return 0;
}
