// Fixtures and helpers of the filter tests: matrices read from the oracle files, a monitor that
// records what it hears, and brute-force definitions to compare the fast filters with.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/progressmonitor.h"
#include "imaging/pixelmatrix.h"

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

// The notifications a subject sends, one text each: "started", "3/12", "finished", "canceled".
class Recorder : public ProgressMonitor {
 public:
  using ProgressMonitor::subjectProgressed;
  void subjectStarted(const std::string&) override { events.push_back("started"); }
  void subjectFinished(const std::string&) override { events.push_back("finished"); }
  void subjectCanceled(const std::string&) override { events.push_back("canceled"); }
  void subjectProgressed(int step, int total) override {
    events.push_back(std::to_string(step) + "/" + std::to_string(total));
  }

  std::vector<std::string> events;
};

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
