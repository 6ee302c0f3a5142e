// Builders shared by the triangular mesh tests: meshes from vertex and triangle lists, the
// icosphere, the quiet unit cube, and the mesh's triangles and lists as plain values.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

#include "geometry/trimesh.h"
#include "tests/geometry/geometry_testing.h"

template <class T>
TriMesh<T> meshOf(std::initializer_list<std::initializer_list<T>> vertices,
                  std::initializer_list<std::array<int, 3>> faces) {
  TriMesh<T> mesh(int(vertices.begin()->size()), int(vertices.size()), 0, 0);
  int i = 0;
  for (auto coordinates : vertices) mesh[i++] = point<T>(coordinates);
  for (const auto& f : faces) mesh.addTriangle(f[0], f[1], f[2]);
  return mesh;
}

// The positions of every slot, {-1, -1, -1} for an empty one.
template <class T>
std::vector<std::array<int, 3>> trianglesOf(const TriMesh<T>& mesh) {
  std::vector<std::array<int, 3>> result;
  for (int t = 0; t < mesh.getNumTriangles(); ++t) {
    const Vector<int>& p = mesh.getTriangleIndexes(t);
    result.push_back({p[0], p[1], p[2]});
  }
  return result;
}

template <class T>
std::vector<std::vector<int>> starsOf(const TriMesh<T>& mesh) {
  std::vector<std::vector<int>> result;
  for (int v = 0; v < mesh.getNumVertices(); ++v) result.push_back(mesh.star(v));
  return result;
}

// The sphere of radius r about c approximated by subdividing an icosahedron `levels` times
// (20 x 4^levels outward triangles), every vertex on the sphere.
template <class T>
TriMesh<T> icosphere(int levels, double r = 1, std::array<double, 3> c = {0, 0, 0}) {
  const double g = (1 + std::sqrt(5.0)) / 2;
  std::vector<std::array<double, 3>> v = {{-1, g, 0}, {1, g, 0}, {-1, -g, 0}, {1, -g, 0},
                                          {0, -1, g}, {0, 1, g}, {0, -1, -g}, {0, 1, -g},
                                          {g, 0, -1}, {g, 0, 1}, {-g, 0, -1}, {-g, 0, 1}};
  std::vector<std::array<int, 3>> f = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                       {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                       {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                       {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  auto unit = [](std::array<double, 3> p) {
    const double n = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    return std::array<double, 3>{p[0] / n, p[1] / n, p[2] / n};
  };
  for (auto& p : v) p = unit(p);
  for (int level = 0; level < levels; ++level) {
    std::map<std::pair<int, int>, int> middles;
    auto middle = [&](int a, int b) {
      const auto key = std::minmax(a, b);
      auto found = middles.find(key);
      if (found != middles.end()) return found->second;
      v.push_back(
          unit({(v[a][0] + v[b][0]) / 2, (v[a][1] + v[b][1]) / 2, (v[a][2] + v[b][2]) / 2}));
      return middles[key] = int(v.size()) - 1;
    };
    std::vector<std::array<int, 3>> finer;
    for (const auto& t : f) {
      const int ab = middle(t[0], t[1]), bc = middle(t[1], t[2]), ca = middle(t[2], t[0]);
      finer.insert(finer.end(), {{t[0], ab, ca}, {t[1], bc, ab}, {t[2], ca, bc}, {ab, bc, ca}});
    }
    f.swap(finer);
  }
  TriMesh<T> mesh(3, int(v.size()), 0, 0);
  for (int i = 0; i < int(v.size()); ++i)
    for (int k = 0; k < 3; ++k) mesh[i][k] = T(c[k] + r * v[i][k]);
  for (const auto& t : f) mesh.addTriangle(t[0], t[1], t[2]);
  return mesh;
}

// The unit cube, without the lines that building it prints on the standard error.
template <class T>
TriMesh<T> quietCube() {
  testing::internal::CaptureStderr();
  TriMesh<T> cube = TriMesh<T>::cube();
  testing::internal::GetCapturedStderr();
  return cube;
}
