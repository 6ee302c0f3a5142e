// Replays the malformed files made by data/volumes/make_malformed.py: each one must end in an
// error of the system's own kinds, a file error naming the file, and nothing may crash. The
// files they break must read without an error.
#include <filesystem>
#include <functional>
#include <typeinfo>

#include "core/fileerror.h"
#include "core/typeerror.h"
#include "imaging/deptherror.h"
#include "imaging/imagereader.h"
#include "imaging/imagesourcelsmstackplane.h"
#include "imaging/voxelmatrix.h"
#include "tests/common/testing.h"
#include "tests/imaging/image_testing.h"

namespace {

const std::string corpus = VELLORA_TEST_DATA "/volumes/malformed/";

std::vector<std::string> filesOf(const std::string& kind) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(corpus + kind)) files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

// Every channel of every plane (at most 8 and 4).
void readLsm(const std::string& path) {
  ImageSourceLSMStackPlane source;
  capturedOutput([&] { source.setLSMStackFilename(path); });
  Image image;
  for (int plane = 0; plane < std::min(source.getNumImages(), 8); ++plane)
    for (int frame = 0; frame < std::min(source.getChannel(), 4); ++frame) {
      source.setPlane(plane);
      source.setFrame(frame);
      ImageReader().read(image, source);
    }
}

void loadVoxels(const std::string& path) { VoxelMatrix<float> volume(path); }
void loadVoxelHeader(const std::string& path) { VoxelMatrix<float>().loadHeader(path); }
void loadVoxelPlane(const std::string& path) { VoxelMatrix<float>::loadPlane(path, 0); }
void loadStack(const std::string& path) { VoxelMatrix<unsigned char>().loadTiffStackFile(path); }

// Outside the file errors, only the kinds that the readers give without a file name.
bool isNamelessKind(const Exception& error) {
  return (typeid(error) == typeid(TypeError) &&
          error.getWhat() == "Type mismatch between template instantiation and file contents") ||
         (typeid(error) == typeid(DepthError) && error.getWhat() == "Invalid depth value");
}

void expectEveryFileRefused(const std::string& kind, size_t least, const std::function<void(const std::string&)>& read) {
  const std::vector<std::string> files = filesOf(kind);
  EXPECT_GE(files.size(), least);
  for (const std::string& path : files) {
    try {
      read(path);
      ADD_FAILURE() << path << " was read";
    } catch (const FileError& error) {
      EXPECT_EQ(error.getFilename(), path) << error;
    } catch (const Exception& error) {
      EXPECT_TRUE(isNamelessKind(error)) << path << "\n" << error;
    }
  }
}

}  // namespace

TEST(VolumeCorpus, TheBrokenFilesReadCleanly) {
  readLsm(corpus + "base/lsm.lsm");
  loadVoxels(corpus + "base/vm.vm");
  loadVoxelHeader(corpus + "base/vm.vm");
  loadVoxelPlane(corpus + "base/vm.vm");
  loadStack(corpus + "base/stack.tif");
}

TEST(VolumeCorpus, EveryMalformedLsmFileEndsInAnError) { expectEveryFileRefused("lsm", 200, readLsm); }

TEST(VolumeCorpus, EveryMalformedVoxelFileEndsInAnError) {
  expectEveryFileRefused("vm", 200, loadVoxels);
  expectEveryFileRefused("vm", 200, loadVoxelHeader);
  expectEveryFileRefused("vm", 200, loadVoxelPlane);
}

TEST(VolumeCorpus, EveryMalformedStackEndsInAnError) { expectEveryFileRefused("stack", 200, loadStack); }
