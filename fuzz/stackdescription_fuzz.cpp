// Feeds each input to StackDescriptionReader as a description in a folder that holds the images
// of the seed corpus (a.tif, 4 x 3 pixels; b.tif, 5 x 3; pages.tif, three pages; vol.vm, three
// planes). A description that reads is written with StackWriter, read again and written again:
// both writes must give the same bytes. Errors of the system's own kinds are the expected
// outcome of reading the input; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/exception.h"
#include "fuzz/fuzzinput.h"
#include "host/stackdescriptionreader.h"
#include "imaging/image.h"
#include "imaging/imagewriter.h"
#include "imaging/voxelmatrix.h"
#include "stack/stack.h"
#include "stack/stackwriter.h"

namespace {

void writeImages() {
  for (const auto& [name, width] : {std::pair{"a.tif", 4}, std::pair{"b.tif", 5}}) {
    Image image(width, 3, 8);
    ImageWriter().write(image, fuzzFolder() + name, true);
  }
  VoxelMatrix<float> volume(4, 6, 3);
  volume.saveAsTiff(fuzzFolder() + "pages.tif", false, true);
  volume.save(fuzzFolder() + "vol.vm", true);
}

std::string written(const Stack& stack, const std::string& name) {
  const std::string path = fuzzFolder() + name;
  fuzzRequire(StackWriter().write(stack, path), "the stack read is written");
  return fuzzFileBytes(path);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  writeImages();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = writeFuzzInput(data, size, "input.sdf");
  if (path.empty()) return 0;
  Stack stack;
  try {
    StackDescriptionReader().read(path, stack);
  } catch (const Exception&) {
    return 0;
  }
  const std::string once = written(stack, "once.sdf");
  Stack back;
  try {
    StackDescriptionReader().read(fuzzFolder() + "once.sdf", back);
  } catch (const Exception& error) {
    fuzzRequire(false, "the description written reads again: " + error.getWhat());
  }
  fuzzRequire(written(back, "twice.sdf") == once, "the description read again writes the same bytes");
  return 0;
}
