// A fresh folder below the system's temporary folder for the tests that write files, removed
// with everything in it when this object goes; the names of the files in a folder, and a file's
// text.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vellora_test_XXXXXX").string();
    folder = std::string(mkdtemp(pattern.data())) + "/";
  }
  ~TemporaryFolder() { std::filesystem::remove_all(folder); }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  // The folder, ending with "/".
  const std::string& path() const { return folder; }
  // The folder without its final "/".
  std::string name() const { return folder.substr(0, folder.size() - 1); }
  // The path of a file of the folder.
  std::string file(const std::string& leaf) const { return folder + leaf; }
  // A subfolder, created; ends with "/".
  std::string subfolder(const std::string& leaf) const {
    std::filesystem::create_directories(folder + leaf);
    return folder + leaf + "/";
  }

 private:
  std::string folder;
};

// The names of the files in a folder, sorted.
inline std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The whole text of a file, empty when it cannot be read.
inline std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
