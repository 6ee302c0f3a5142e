// Builders shared by the curve, edge, stack and mesh tests.
#pragma once

#include <cmath>
#include <initializer_list>
#include <random>
#include <vector>

#include "geometry/curve.h"
#include "geometry/edge.h"
#include "geometry/quadmesh.h"
#include "tests/geometry/geometry_testing.h"

// A curve of one dimension on a pool of its own.
template <class T>
Curve<T> curveOf(std::initializer_list<std::initializer_list<T>> vertices, bool open = false,
                 int space = 2) {
  return Curve<T>(vertexSet<T>(vertices, space), open);
}

// The edge from p0 to p1.
template <class T>
Edge<T> edgeOf(std::initializer_list<T> p0, std::initializer_list<T> p1) {
  Edge<T> edge(int(p0.size()));
  edge[0] = point<T>(p0);
  edge[1] = point<T>(p1);
  return edge;
}

template <class T>
Curve<T> unitSquare(bool open = false) {
  return curveOf<T>({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, open);
}

// n vertices of the ellipse (cx + rx cos t, cy + ry sin t) at equal steps of t from t = 0, going
// counterclockwise; an open curve covers the angle `sweep` with both ends on the ellipse.
template <class T>
Curve<T> ellipse(int n, double rx, double ry, double cx = 0, double cy = 0, bool open = false,
                 double sweep = 2 * M_PI) {
  Curve<T> curve(2, n, 0, 0, open);
  const double step = open ? sweep / (n - 1) : sweep / n;
  for (int i = 0; i < n; ++i) {
    curve[i][0] = T(cx + rx * std::cos(step * i));
    curve[i][1] = T(cy + ry * std::sin(step * i));
  }
  return curve;
}

// n vertices with coordinates drawn uniformly in [-scale, scale).
template <class T>
Curve<T> randomCurve(std::mt19937& random, int n, double scale, bool open = false,
                     int space = 2) {
  std::uniform_real_distribution<double> coordinate(-scale, scale);
  Curve<T> curve(space, n, 0, 0, open);
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < space; ++k) curve[i][k] = T(coordinate(random));
  return curve;
}

template <class T>
std::vector<std::vector<T>> verticesOf(const Vertices<T>& set) {
  std::vector<std::vector<T>> result;
  for (int i = 0; i < set.getNumVertices(); ++i)
    result.emplace_back(set[i].data(), set[i].data() + set[i].getSize());
  return result;
}

template <class T>
using Rows = std::vector<std::vector<T>>;

// A mesh of height levels of width random vertices in [-scale, scale) on one pool.
template <class T>
QuadMesh<T> randomMesh(std::mt19937& random, int height, int width, double scale,
                       int space = 2, bool open = false) {
  std::uniform_real_distribution<double> coordinate(-scale, scale);
  QuadMesh<T> mesh(space, height, width, 0, 0, open);
  for (int l = 0; l < height; ++l)
    for (int j = 0; j < width; ++j)
      for (int k = 0; k < space; ++k) mesh[l][j][k] = T(coordinate(random));
  return mesh;
}

// A mesh whose levels are the given curves' coordinates, on one pool.
template <class T>
QuadMesh<T> meshOf(std::initializer_list<std::initializer_list<std::initializer_list<T>>> levels,
                   bool open = false) {
  const int width = int(levels.begin()->size());
  const int space = int(levels.begin()->begin()->size());
  QuadMesh<T> mesh(space, int(levels.size()), width, 0, 0, open);
  int l = 0;
  for (auto level : levels) {
    int j = 0;
    for (auto coordinates : level) mesh[l][j++] = point<T>(coordinates);
    ++l;
  }
  return mesh;
}
