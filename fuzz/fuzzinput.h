// The files of a fuzz target: a folder of this process under /tmp, made on first use, into
// which each input is written under a name of its own (again for every input); and the check of a property, which
// aborts with its text (a finding) when it fails.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Removed with what it holds when the process ends.
inline const std::string& fuzzFolder() {
  struct Folder {
    Folder() : path("/tmp/vellora-fuzz-" + std::to_string(getpid()) + "/") {
      std::filesystem::create_directories(path);
    }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
    const std::string path;
  };
  static const Folder folder;
  return folder.path;
}

// The path of the file written; empty when it cannot be written.
inline std::string writeFuzzInput(const uint8_t* data, size_t size, const std::string& name) {
  const std::string path = fuzzFolder() + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  return out ? path : std::string();
}

inline std::string fuzzFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

inline void fuzzRequire(bool holds, const std::string& property) {
  if (holds) return;
  std::fprintf(stderr, "property failed: %s\n", property.c_str());
  std::abort();
}
