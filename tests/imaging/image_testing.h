// Helpers of the image tests: a scratch directory removed at the end, the standard output of a
// call, and images filled from a list of bytes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <sstream>
#include <string>

#include "imaging/image.h"

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vellora-images-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& name() const { return path; }
  std::string file(const std::string& leaf) const { return path + "/" + leaf; }

 private:
  std::string path;
};

inline std::string capturedOutput(const std::function<void()>& call) {
  std::ostringstream text;
  std::streambuf* old = std::cout.rdbuf(text.rdbuf());
  try {
    call();
  } catch (...) {
    std::cout.rdbuf(old);
    throw;
  }
  std::cout.rdbuf(old);
  return text.str();
}

// An image of the given size and depth whose bytes are the list, in storage order.
inline Image imageOf(int width, int height, int depth, std::initializer_list<int> bytes) {
  Image image(width, height, depth);
  int i = 0;
  for (int b : bytes) image.getData()[i++] = static_cast<unsigned char>(b);
  return image;
}
