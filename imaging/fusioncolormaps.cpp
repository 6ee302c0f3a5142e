// Fusion<T>::computeColorMaps, defined beside the colour tables: the fusion's own layer comes
// before them.
#include <algorithm>
#include <array>
#include <cmath>

#include "geometry/fusion.h"
#include "imaging/colormap.h"

namespace {

// The nearest table index, halves to the even integer, kept within the table.
template <class T>
int nearestIndex(T x) {
  return std::clamp(int(std::nearbyint(x)), 0, 255);
}

// The cold-to-hot index of every element of e, row after row: the errors from the smallest to
// the clipping value spread over the table, those at or beyond it, and NaN, the hottest.
template <class T>
std::vector<int> colourIndexes(const Matrix<T>& e) {
  const int rows = e.getSize1();
  const int columns = e.getSize2();
  bool any = false;
  T lo = 0;
  T hi = 0;
  for (int l = 0; l < rows; ++l)
    for (int k = 0; k < columns; ++k) {
      const T a = e[l][k];
      // Comparisons with NaN would spoil the extremes, so it is skipped, and any lets the first
      // ordinary value seed both.
      if (std::isnan(a)) continue;
      lo = any ? std::min(lo, a) : a;
      hi = any ? std::max(hi, a) : a;
      any = true;
    }
  // Starting at 255 gives NaN elements the hottest colour, since the passes below leave them
  // alone.
  std::vector<int> indexes(std::size_t(rows) * std::size_t(columns), 255);
  if (!any) return indexes;
  const T range = hi - lo;
  const auto each = [&](auto index) {
    for (int l = 0; l < rows; ++l)
      for (int k = 0; k < columns; ++k) {
        const T a = e[l][k];
        if (!std::isnan(a)) indexes[std::size_t(l) * columns + k] = index(a);
      }
  };
  // Equal errors have no range to divide by; they get the coldest colour.
  if (range == T(0)) {
    each([](T) { return 0; });
    return indexes;
  }
  const T scale = T(1) / range;
  std::array<unsigned, 256> histogram{};
  for (int l = 0; l < rows; ++l)
    for (int k = 0; k < columns; ++k) {
      const T a = e[l][k];
      ++histogram[std::isnan(a) ? 255 : nearestIndex((a - lo) * scale * T(255))];
    }
  // The clipping bin is the first where the running count exceeds 95 % of the elements, NaN
  // included. With 100 elements that takes at least 96; if no bin below 255 gets there, clip stays
  // 255 and the full range is used.
  const T threshold = T(double(unsigned(rows) * unsigned(columns)) * 0.95);
  unsigned running = 0;
  int clip = 0;
  for (; clip < 255; ++clip) {
    running += histogram[std::size_t(clip)];
    if (T(running) > threshold) break;
  }
  // Here the clipping value would equal lo and spread would divide by zero. Errors in bin 0 become
  // coldest, the others hottest.
  if (clip == 0) {
    each([&](T a) { return nearestIndex((a - lo) * scale * T(255)) == 0 ? 0 : 255; });
    return indexes;
  }
  // With lo = 0, range = 255 and clip = 51, clipping is 51: an error of 17 gets index 17 / 51 *
  // 255 = 85, and one of 51 or more gets 255.
  const T clipping = T(clip) * (range / T(255)) + lo;
  const T spread = T(1) / (clipping - lo);
  each([&](T a) { return a < clipping ? nearestIndex((a - lo) * spread * T(255)) : 255; });
  return indexes;
}

}  // namespace

template <class T>
std::vector<QuadMesh<int>> Fusion<T>::computeColorMaps(const std::vector<Matrix<T>>& errors) const {
  // The 256 entries match the indexes 0 to 255 that colourIndexes returns.
  const Colormap table = Colormap::cold2Hot(256);
  std::vector<QuadMesh<int>> meshes;
  meshes.reserve(errors.size());
  for (const Matrix<T>& e : errors) {
    const int rows = e.getSize1();
    const int columns = e.getSize2();
    if (rows == 0 || columns == 0) {
      // An empty matrix still adds a mesh, so meshes[i] keeps belonging to errors[i].
      meshes.emplace_back(0, 0, 0, 0, 0, false);
      continue;
    }
    QuadMesh<int> mesh(3, rows, columns, 0, 0, false);
    const std::vector<int> indexes = colourIndexes(e);
    for (int l = 0; l < rows; ++l)
      for (int k = 0; k < columns; ++k) {
        const int c = indexes[std::size_t(l) * columns + k];
        Vector<int>& colour = mesh[l][k];
        colour[0] = table.getRed()[c];
        colour[1] = table.getGreen()[c];
        colour[2] = table.getBlue()[c];
      }
    meshes.push_back(mesh);
  }
  return meshes;
}

// Instantiates this one member for the three element types, because its definition is visible only
// in this source file.
template std::vector<QuadMesh<int>> Fusion<float>::computeColorMaps(
    const std::vector<Matrix<float>>&) const;
template std::vector<QuadMesh<int>> Fusion<double>::computeColorMaps(
    const std::vector<Matrix<double>>&) const;
template std::vector<QuadMesh<int>> Fusion<long double>::computeColorMaps(
    const std::vector<Matrix<long double>>&) const;
