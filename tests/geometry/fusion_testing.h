// Builders and observers shared by the transform and fusion tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/numberformat.h"
#include "geometry/curvestack.h"
#include "geometry/quadmesh.h"
#include "geometry/shapeset.h"
#include "linalg/qavelsquarematrix.h"
#include "tests/common/progress_testing.h"
#include "tests/geometry/geometry_testing.h"

// The named matrices of a fixture file: "name rows columns", then the rows (numbers in the "C"
// format, "nan" for NaN).
using Fixture = std::map<std::string, std::vector<std::vector<double>>>;

inline Fixture readFixtureFile(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in.is_open()) << path;
  Fixture fixture;
  std::string key;
  std::string token;
  int rows = 0;
  int columns = 0;
  while (in >> key >> rows >> columns) {
    std::vector<std::vector<double>>& matrix = fixture[key];
    matrix.assign(std::size_t(rows), std::vector<double>(std::size_t(columns)));
    for (std::vector<double>& row : matrix)
      for (double& value : row) {
        bool inRange = true;
        in >> token;
        EXPECT_EQ(parseNumber(token.c_str(), value, inRange), token.size()) << token;
      }
  }
  return fixture;
}

// A fixture of tests/geometry/data/fusion.
inline Fixture readFixture(const std::string& name) {
  return readFixtureFile(std::string(VELLORA_TEST_DATA) + "/fusion/" + name);
}

// The rows as the vertices of a set on a pool of its own.
template <class T>
Vertices<T> verticesFrom(const std::vector<std::vector<double>>& rows) {
  Vertices<T> set(int(rows.front().size()), int(rows.size()), 0, 0);
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (std::size_t k = 0; k < rows[i].size(); ++k) set[int(i)][int(k)] = T(rows[i][k]);
  return set;
}

// A serrated leaf outline of n vertices in the plane z = 0: an ellipse-like blade with teeth.
template <class T>
Curve<T> leafContour(int n, double length = 100, int teeth = 9) {
  Curve<T> curve(3, n, 0, 0, false);
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n;
    const double r = 1 + 0.06 * std::cos(teeth * a) + 0.15 * std::cos(a);
    curve[i][0] = T(0.5 * length * r * std::cos(a));
    curve[i][1] = T(0.25 * length * r * std::sin(a) * (1 + 0.3 * std::cos(a)));
    curve[i][2] = T(0);
  }
  return curve;
}

// The rotation by angle a (radians) about coordinate axis 0, 1 or 2, as a 3 x 3 matrix.
template <class T>
SquareMatrix<T> rotationAbout(int axis, double a) {
  const int i = (axis + 1) % 3;
  const int j = (axis + 2) % 3;
  SquareMatrix<T> r;
  r.setIdentity(3);
  r[i][i] = T(std::cos(a));
  r[i][j] = T(-std::sin(a));
  r[j][i] = T(std::sin(a));
  r[j][j] = T(std::cos(a));
  return r;
}

// Every vertex x of the curve becomes r x + t plus Gaussian noise of deviation sigma in x and y.
template <class T>
void moveWithNoise(Curve<T>& curve, const SquareMatrix<T>& r, const Vector<T>& t, double sigma,
                   std::mt19937& random) {
  std::normal_distribution<double> noise(0, sigma);
  for (int i = 0; i < curve.getNumVertices(); ++i) {
    Vector<T> x = curve[i];
    for (int k = 0; k < 3; ++k) {
      double value = double(t[k]);
      for (int j = 0; j < 3; ++j) value += double(r[k][j]) * double(x[j]);
      if (k < 2 && sigma > 0) value += noise(random);
      curve[i][k] = T(value);
    }
  }
}

// A closed two-curve mesh whose curves are detached copies of the contour, as the leaf module
// builds its reference shapes.
template <class T>
QuadMesh<T>* referenceMesh(const Curve<T>& contour) {
  CurveStack<T> stack(3, 0, 0, 0, 0, false);
  for (int level = 0; level < 2; ++level) {
    Curve<T> copy(contour);
    copy.detach();
    stack.append(copy);
  }
  return new QuadMesh<T>(stack);
}

// Shape sets of one leaf each, owned with their shapes: a contour (an ordinary shape) and a
// closed two-level mesh (the reference shape), as the leaf module registers them.
template <class T>
struct LeafSets {
  std::vector<std::unique_ptr<Shape<T>>> shapes;
  std::vector<std::unique_ptr<ShapeSet<T>>> sets;

  ShapeSet<T>& add(Shape<T>* contour, Shape<T>* mesh) {
    shapes.emplace_back(contour);
    shapes.emplace_back(mesh);
    sets.push_back(std::make_unique<ShapeSet<T>>());
    sets.back()->setName("contour");
    sets.back()->addShape(contour, false);
    sets.back()->addShape(mesh, true);
    return *sets.back();
  }
  ShapeSet<T>& operator[](int i) { return *sets[std::size_t(i)]; }
};

// The 4 x 4 homogeneous matrix of x -> r x + t.
template <class T>
SquareMatrix<T> homogeneous(const Matrix<T>& r, const Vector<T>& t) {
  SquareMatrix<T> h;
  h.setIdentity(4);
  h.paste(0, 0, r);
  for (int k = 0; k < std::min(t.getSize(), 3); ++k) h[k][3] = t[k];
  return h;
}

// How the leaves of randomLeaves differ: the largest turn about z (radians), the largest shift
// along each axis, the deviation of the noise added in x and y, and whether the mesh's curves
// start at a random vertex.
struct LeafSpread {
  double angle = 0.3;
  double shift = 8;
  double noise = 0.3;
  bool turn = true;
};

// n leaves of `width` vertices, each a noisy copy of one outline moved by its own rotation
// (about z, slightly tilted) and translation; the mesh's second level lies 3 above the contour.
// With `motions`, the motion of each leaf is returned there.
template <class T>
void randomLeaves(LeafSets<T>& world, int n, int width, unsigned seed,
                  const LeafSpread& spread = LeafSpread(),
                  std::vector<SquareMatrix<T>>* motions = nullptr) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> angle(-spread.angle, spread.angle);
  std::uniform_real_distribution<double> tilt(-0.05, 0.05);
  std::uniform_real_distribution<double> shift(-spread.shift, spread.shift);
  std::uniform_int_distribution<int> origin(0, width - 1);
  const Curve<T> outline = leafContour<T>(width);
  for (int i = 0; i < n; ++i) {
    const SquareMatrix<T> r(rotationAbout<T>(2, angle(random)) * rotationAbout<T>(0, tilt(random)));
    const Vector<T> t = point<T>({T(shift(random)), T(shift(random)), T(shift(random))});
    Curve<T> low(outline);
    low.detach();
    moveWithNoise(low, r, t, spread.noise, random);
    Curve<T> high(outline);
    high.detach();
    high.translate(point<T>({0, 0, 3}));
    moveWithNoise(high, r, t, spread.noise, random);
    auto* contour = new Curve<T>(low);
    contour->detach();
    CurveStack<T> stack(3, 0, 0, 0, 0, false);
    stack.append(low);
    stack.append(high);
    auto* mesh = new QuadMesh<T>(stack);
    const int s = origin(random);
    if (spread.turn)
      for (int l = 0; l < 2; ++l) (*mesh)[l].setOrigin(s);
    world.add(contour, mesh);
    if (motions) motions->push_back(homogeneous<T>(r, t));
  }
}

// The error as a sum over every pair of sets: the squared distances of the mesh vertices of the
// two sets (ShapeSet::sdistance) at the indexes where the first set holds a mesh, divided by
// the number of pairs and of those vertices, under a square root.
template <class T>
T pairwiseError(const std::vector<const ShapeSet<T>*>& sets) {
  const int n = int(sets.size());
  const ShapeSet<T>& first = *sets[0];
  const auto isMesh = [&](int c) { return dynamic_cast<const QuadMesh<T>*>(first[c]) != nullptr; };
  T sum = 0;
  int vertices = 0;
  for (int c = 0; c < first.getSize(); ++c)
    if (isMesh(c)) vertices += first[c]->getSize();
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      const std::vector<Matrix<T>> d = sets[i]->sdistance(*sets[j]);
      for (int c = 0; c < first.getSize(); ++c)
        if (isMesh(c)) sum += d[c].sum().sum();
    }
  return std::sqrt(sum / T(n * (n - 1) / 2) / T(vertices));
}
