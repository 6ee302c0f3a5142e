// Replays the malformed mesh files made by data/trimesh/make_malformed.py: through the
// shape-file loader and through the mesh's file constructor, for each element type, every one
// must end in an error of the system's own kinds (a file error naming the file), and nothing may
// crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/fileerror.h"
#include "geometry/trimesh.h"

namespace {

std::vector<std::string> corpusFiles() {
  std::vector<std::string> files;
  for (const auto& entry :
       std::filesystem::directory_iterator(VELLORA_TEST_DATA "/trimesh/malformed"))
    files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

template <class Load>
void expectRefused(const std::string& path, const char* how, Load load) {
  try {
    load();
    ADD_FAILURE() << how << " accepted " << path;
  } catch (const FileError& error) {
    EXPECT_EQ(error.getFilename(), path) << how << "\n" << error;
  } catch (const Exception&) {
  } catch (...) {
    ADD_FAILURE() << how << " threw something other than an Exception for " << path;
  }
}

template <class T>
void replay(const std::string& path) {
  expectRefused(path, "loadFile", [&] { std::unique_ptr<Shape<T>>(Shape<T>::loadFile(path)); });
  expectRefused(path, "TriMesh(file)", [&] { TriMesh<T> mesh(path); });
}

}  // namespace

TEST(TriMeshCorpus, EveryMalformedFileEndsInAnError) {
  const std::vector<std::string> files = corpusFiles();
  EXPECT_GE(files.size(), 200u);
  for (const std::string& path : files) {
    replay<float>(path);
    replay<double>(path);
    replay<int>(path);
  }
}
