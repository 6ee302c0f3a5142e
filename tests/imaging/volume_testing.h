// Helpers of the volume tests: raw file bytes, a volume filled from its position, and the
// committed fixtures of data/volumes (made by make_fixtures.py); the decimal-comma locale of
// tests/common/decimalcomma.h.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "imaging/voxelmatrix.h"
#include "tests/common/decimalcomma.h"
#include "tests/imaging/voxelmatrix_testing.h"

namespace volumetest {

inline std::string fixture(const std::string& leaf) { return VELLORA_TEST_DATA "/volumes/" + leaf; }

inline std::vector<uint8_t> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The value that make_fixtures.py gives voxel (i, j, k): it fits every element type.
inline int patternValue(int i, int j, int k) { return (k * 37 + i * 11 + j * 5) % 120; }

template <class T>
VoxelMatrix<T> patternVolume(int rows, int columns, int planes) {
  VoxelMatrix<T> m(rows, columns, planes);
  for (int k = 0; k < planes; ++k)
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < columns; ++j) m(i, j, k) = T(patternValue(i, j, k));
  return m;
}

// The calibration of make_fixtures.py's stack and of the volumes the file tests write: voxels
// 0.5 high, 0.25 wide and 2 deep, in millimetres.
inline VoxelCalibration fixtureCalibration() { return voxeltest::millimetres(0.5f, 0.25f, 2.0f); }

// A pattern volume with the fixture calibration.
template <class T>
VoxelMatrix<T> calibratedPatternVolume(int rows, int columns, int planes) {
  VoxelMatrix<T> m = patternVolume<T>(rows, columns, planes);
  m.setVoxelCalibration(fixtureCalibration());
  return m;
}

template <class T>
void appendValue(std::vector<uint8_t>& bytes, T value) {
  uint8_t raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));
  bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

}  // namespace volumetest
