// Replays the malformed files made by data/images/make_malformed.py: each one must end in an
// error of the system's own kinds, a file error naming the file, and nothing may crash.
#include <filesystem>
#include <typeinfo>

#include "core/fileerror.h"
#include "imaging/imagereader.h"
#include "imaging/imagesourcetiffstackplane.h"
#include "tests/common/testing.h"

namespace {

std::vector<std::string> corpusFiles() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(VELLORA_TEST_DATA "/images/malformed"))
    files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

// Every page through a TIFF-page source; errors are expected, only their kind matters.
void readPages(const std::string& path) {
  try {
    ImageSourceTiffStackPlane source;
    source.setTiffStackFilename(path);
    Image image;
    for (int page = 0; page < source.getNumImages() && page < 8; ++page) {
      source.setPlane(page);
      ImageReader().read(image, source);
    }
  } catch (const Exception&) {
  }
}

}  // namespace

TEST(ImageReaderCorpus, EveryMalformedFileEndsInAnError) {
  const std::vector<std::string> files = corpusFiles();
  EXPECT_GE(files.size(), 200u);
  for (const std::string& path : files) {
    Image image;
    try {
      ImageReader().read(image, path);
      ADD_FAILURE() << path << " was read as a " << image.getWidth() << " x " << image.getHeight()
                    << " image";
    } catch (const FileError& error) {
      EXPECT_EQ(error.getFilename(), path) << error;
    } catch (const Exception& error) {
      EXPECT_NE(error.callStack().find("void ImageReader::read(...)"), std::string::npos) << path << "\n"
                                                                                          << error;
    }
    readPages(path);
  }
}
