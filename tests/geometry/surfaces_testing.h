// Builders and fixture readers shared by the stack resampling, cap and map tests.
#pragma once

#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "geometry/quadmesh.h"

// A file of tests/geometry/data/surfaces, made by surfaces_oracle.py there.
inline std::string surfacesFixture(const std::string& name) {
  return std::string(VELLORA_TEST_DATA) + "/surfaces/" + name;
}

// Every number of a fixture file, in order.
inline std::vector<double> fixtureNumbers(const std::string& name) {
  std::ifstream in(surfacesFixture(name));
  std::vector<double> numbers;
  for (double x; in >> x;) numbers.push_back(x);
  return numbers;
}

// A 3-D stack of regular polygons: level k has sizes[k] vertices on the circle of radius
// radius(z) about the axis at heights[k], vertex i at the angle 2 pi i / sizes[k] (closed) or
// pi i / (sizes[k] - 1) (open: a half circle).
template <class T>
CurveStack<T> ringStack(const std::vector<double>& heights, const std::vector<int>& sizes,
                        const std::function<double(double)>& radius, bool open = false) {
  CurveStack<T> stack;
  stack.setOpen(open);
  for (std::size_t k = 0; k < heights.size(); ++k) {
    const int n = sizes[k];
    Curve<T> ring(3, n, 0, 0, open);
    const double step = open ? M_PI / (n - 1) : 2 * M_PI / n;
    for (int i = 0; i < n; ++i) {
      ring[i][0] = T(radius(heights[k]) * std::cos(step * i));
      ring[i][1] = T(radius(heights[k]) * std::sin(step * i));
      ring[i][2] = T(heights[k]);
    }
    stack.append(ring);
  }
  return stack;
}

// A mesh of width columns at the angles 2 pi j / width, level l at heights[l] on the circle of
// radius radius(z).
template <class T>
QuadMesh<T> ringMesh(const std::vector<double>& heights, int width,
                     const std::function<double(double)>& radius) {
  QuadMesh<T> mesh(3, int(heights.size()), width, 0, 0, false);
  for (std::size_t l = 0; l < heights.size(); ++l)
    for (int j = 0; j < width; ++j) {
      const double a = 2 * M_PI * j / width;
      mesh[int(l)][j][0] = T(radius(heights[l]) * std::cos(a));
      mesh[int(l)][j][1] = T(radius(heights[l]) * std::sin(a));
      mesh[int(l)][j][2] = T(heights[l]);
    }
  return mesh;
}

// The tolerance of a computation of a few roundings of T on values near 1.
template <class T>
double closeTo() {
  return std::is_same_v<T, float> ? 2e-5 : 1e-12;
}
