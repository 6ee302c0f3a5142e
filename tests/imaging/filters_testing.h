// Fixtures and helpers of the filter tests: matrices read from the oracle files, a monitor that
// records what it hears, and brute-force definitions to compare the fast filters with.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "imaging/pixelmatrix.h"
#include "tests/common/progress_testing.h"

namespace filtertest {

// Every matrix of a fixture file ("rows columns", then the rows), in file order.
template <class T>
std::vector<PixelMatrix<T>> readMatrices(const std::string& name) {
  std::ifstream in(std::string(VELLORA_TEST_DATA) + "/filters/" + name);
  EXPECT_TRUE(in.good()) << "missing fixture " << name;
  std::vector<PixelMatrix<T>> matrices;
  int rows, columns;
  while (in >> rows >> columns) {
    PixelMatrix<T> m(rows, columns);
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < columns; ++j) {
        long double value;
        in >> value;
        m(i, j) = T(value);
      }
    matrices.push_back(m);
  }
  return matrices;
}

template <class T>
PixelMatrix<T> readMatrix(const std::string& name) {
  std::vector<PixelMatrix<T>> matrices = readMatrices<T>(name);
  return matrices.empty() ? PixelMatrix<T>() : matrices.front();
}

// The log of notifications under the filter tests' name, a class of its own so that monitors
// derived from it can name it.
struct Recorder : NotificationLog {};

// A rows x columns matrix of pseudo-random whole values in [low, high], the same for a seed.
template <class T>
PixelMatrix<T> randomMatrix(int rows, int columns, int low, int high, unsigned seed) {
  PixelMatrix<T> m(rows, columns);
  unsigned state = seed * 2654435761u + 1u;
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) {
      state = state * 1664525u + 1013904223u;
      m(i, j) = T(low + int((state >> 8) % unsigned(high - low + 1)));
    }
  return m;
}

}  // namespace filtertest
