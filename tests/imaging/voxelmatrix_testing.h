// Small voxel matrices for the voxel matrix tests.
#pragma once

#include <initializer_list>
#include <vector>

#include "imaging/voxelmatrix.h"

namespace voxeltest {

// A rows x columns x planes matrix of the values in plane-major order.
template <class T>
VoxelMatrix<T> voxelsOf(int rows, int columns, int planes, std::initializer_list<long double> values) {
  // The caller must pass at least rows * columns * planes values that T can represent once
  // truncated; the iterator moves on once per voxel without checking for the end.
  VoxelMatrix<T> m(rows, columns, planes);
  auto value = values.begin();
  for (int k = 0; k < planes; ++k)
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < columns; ++j) m(i, j, k) = T(*value++);
  return m;
}

// Every voxel in plane-major order.
template <class T>
std::vector<long double> voxelValues(const VoxelMatrix<T>& m) {
  // long double holds the values of the tested element types exactly, so one list type serves in
  // the expectations.
  std::vector<long double> values;
  for (int k = 0; k < m.getSize3(); ++k)
    for (int i = 0; i < m.getSize1(); ++i)
      for (int j = 0; j < m.getSize2(); ++j) values.push_back((long double)m(i, j, k));
  return values;
}

inline std::vector<int> sizesOf(const Vector<int>& v) {
  return std::vector<int>(v.data(), v.data() + v.getSize());
}

// The order is height, width, depth. Scale -3 makes the unit a thousandth of the base length.
inline VoxelCalibration millimetres(float height, float width, float depth) {
  VoxelCalibration c;
  LengthUnit unit;
  unit.setScale(-3);
  c.setLengthUnit(unit);
  c.setVoxelHeight(height);
  c.setVoxelWidth(width);
  c.setVoxelDepth(depth);
  return c;
}

inline bool sameVoxelCalibration(const VoxelCalibration& a, const VoxelCalibration& b) {
  return a.getLengthUnit().getScale() == b.getLengthUnit().getScale() && a.getVoxelSize() == b.getVoxelSize();
}

using VoxelTypes = ::testing::Types<char, unsigned char, short, unsigned short, int, unsigned int, float, double,
                                    long double>;

}  // namespace voxeltest
