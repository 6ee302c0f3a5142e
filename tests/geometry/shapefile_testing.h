// Test helpers for the geometry tests that write files: a private temporary folder removed with
// everything in it (and the decimal-comma locale of tests/common/decimalcomma.h).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/common/decimalcomma.h"

class TemporaryFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vellora_geometry_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(directory); }

  std::string path(const std::string& name) const { return directory + "/" + name; }
  static std::string contents(const std::string& file) {
    std::ifstream stream(file, std::ios_base::binary);
    return std::string(std::istreambuf_iterator<char>(stream), {});
  }
  static void create(const std::string& file, const std::string& text) {
    std::ofstream(file, std::ios_base::binary) << text;
  }
  static bool exists(const std::string& file) { return std::filesystem::exists(file); }

  std::string directory;
};
