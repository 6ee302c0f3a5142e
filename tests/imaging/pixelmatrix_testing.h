// Small images and matrices for the pixel and voxel matrix tests.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <type_traits>
#include <vector>

#include "imaging/image.h"
#include "imaging/pixelmatrix.h"

namespace pixeltest {

// A width x height image of the given depth whose bytes are the values, row after row (for
// depth 16, one value per pixel).
inline Image imageOf(int width, int height, int depth, std::initializer_list<int> values) {
  Image image(width, height, depth);
  unsigned char* data = image.getData();
  std::size_t k = 0;
  for (int v : values) {
    if (depth == 16) {
      const std::uint16_t w = std::uint16_t(v);
      std::memcpy(data + 2 * k, &w, 2);
    } else {
      data[k] = (unsigned char)v;
    }
    ++k;
  }
  return image;
}

// Every byte of the image (for depth 16, every 16-bit value), row after row.
inline std::vector<int> valuesOf(const Image& image) {
  std::vector<int> values;
  const unsigned char* data = image.getData();
  const std::size_t n = image.dataLength();
  for (std::size_t k = 0; k < n; k += image.getDepth() == 16 ? 2 : 1) {
    if (image.getDepth() == 16) {
      std::uint16_t w;
      std::memcpy(&w, data + k, 2);
      values.push_back(w);
    } else {
      values.push_back(data[k]);
    }
  }
  return values;
}

// A rows x columns pixel matrix of the values in row-major order; an integer type takes the
// low bits of the value truncated toward zero (-3 gives 253 in unsigned char, 255 gives -1 in
// char), never an out-of-range conversion from floating point.
template <class T>
PixelMatrix<T> pixelsOf(int rows, int columns, std::initializer_list<long double> values) {
  PixelMatrix<T> m(rows, columns);
  auto value = values.begin();
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j, ++value) {
      if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) m(i, j) = T((long long)*value);
      else m(i, j) = T(*value);
    }
  return m;
}

// Values at both ends of the int range and of the 8- and 16-bit levels, fractions, signed
// zeros, infinities and NaN.
template <class T>
inline std::vector<T> awkwardValues() {
  const T inf = std::numeric_limits<T>::infinity();
  const T nan = std::numeric_limits<T>::quiet_NaN();
  const T below = std::nextafter(T(-2147483648.0), -inf);
  const T under = std::nextafter(T(2147483648.0), T(0));
  return {nan,   inf,      -inf,    T(2147483648.0), under,    T(-2147483648.0), below,  T(3e9),
          T(-3e9), T(1e10), T(-1.5), T(-0.5),          T(-0.0),  T(0.5),           T(255.9), T(256),
          T(300.7), T(65535.9), T(65536), T(70000),   T(-1),    T(-256.5),        T(32767.5), T(32768),
          T(-32769), std::numeric_limits<T>::denorm_min(), std::numeric_limits<T>::max(),
          std::numeric_limits<T>::lowest(), T(7), T(128), T(-129)};
}

// The level of a value with the given mask: the value truncated toward zero into an int (NaN
// 0, beyond the range its nearest end), then its low bits.
template <class T>
inline unsigned expectedLevel(T value, unsigned mask) {
  long long truncated;
  if (std::isnan(value)) truncated = 0;
  else if ((long double)value >= 2147483648.0L) truncated = INT_MAX;
  else if ((long double)value < -2147483648.0L) truncated = INT_MIN;
  else truncated = (long long)std::trunc((long double)value);
  return unsigned((unsigned long long)truncated & mask);
}

template <class T>
std::vector<long double> elementsOf(const Matrix<T>& m) {
  std::vector<long double> values;
  for (int i = 0; i < m.getSize1(); ++i)
    for (int j = 0; j < m.getSize2(); ++j) values.push_back((long double)m(i, j));
  return values;
}

inline PixelCalibration micrometres(float width, float height) {
  PixelCalibration c;
  LengthUnit unit;
  unit.setScale(-6);
  c.setLengthUnit(unit);
  c.setPixelWidth(width);
  c.setPixelHeight(height);
  c.compute();
  return c;
}

// Equal sizes, unit and set flags.
inline ::testing::AssertionResult sameCalibration(const PixelCalibration& a, const PixelCalibration& b) {
  if (a == b && a.getLengthUnit().getScale() == b.getLengthUnit().getScale() &&
      a.isPixelWidthUnset() == b.isPixelWidthUnset() && a.isPixelHeightUnset() == b.isPixelHeightUnset() &&
      a.isAspectRatioUnset() == b.isAspectRatioUnset())
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a.getPixelWidth() << " x " << a.getPixelHeight() << " 10^"
                                       << a.getLengthUnit().getScale() << " against " << b.getPixelWidth()
                                       << " x " << b.getPixelHeight() << " 10^" << b.getLengthUnit().getScale();
}

}  // namespace pixeltest
