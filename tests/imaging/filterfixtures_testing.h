// The oracle fixtures of data/filters2 (made by its oracles.py) as pixel matrices and volumes,
// and a monitor that cancels its subject at one progress step.
#pragma once

#include <string>
#include <vector>

#include "imaging/voxelmatrix.h"
#include "tests/imaging/filters_testing.h"

namespace fixturetest {

// Every matrix of the file, in file order.
template <class T>
std::vector<PixelMatrix<T>> matrices(const std::string& name) {
  return filtertest::readMatrices<T>("../filters2/" + name);
}

// The volumes of the file, each of the given number of planes, in file order.
template <class T>
std::vector<VoxelMatrix<T>> volumes(const std::string& name, const std::vector<int>& planes) {
  const std::vector<PixelMatrix<T>> all = matrices<T>(name);
  std::vector<VoxelMatrix<T>> result;
  std::size_t next = 0;
  for (int count : planes) {
    if (next + count > all.size()) {
      ADD_FAILURE() << name << " holds fewer planes than asked for";
      break;
    }
    VoxelMatrix<T> v(all[next].getSize1(), all[next].getSize2(), count);
    for (int k = 0; k < count; ++k) v[k] = all[next + k];
    next += count;
    result.push_back(v);
  }
  return result;
}

// Records like Recorder, and cancels the subject when it hears the given step.
class Canceller : public filtertest::Recorder {
 public:
  explicit Canceller(int step) : at(step) {}
  void subjectProgressed(int step, int total) override {
    Recorder::subjectProgressed(step, total);
    if (step == at) currentSubject().cancel();
  }

 private:
  int at;
};

}  // namespace fixturetest
