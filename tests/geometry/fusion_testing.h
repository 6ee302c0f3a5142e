// Builders and observers shared by the transform and fusion tests.
#pragma once

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/progressmonitor.h"
#include "geometry/curvestack.h"
#include "geometry/quadmesh.h"
#include "geometry/shapeset.h"
#include "linalg/qavelsquarematrix.h"
#include "tests/geometry/geometry_testing.h"

// The notifications a subject sends, one text each: "started", "3/12", "finished", "canceled".
class NotificationLog : public ProgressMonitor {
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

// The rotation about z by angle a (radians), as a 3 x 3 matrix.
template <class T>
SquareMatrix<T> rotationZ(double a) {
  SquareMatrix<T> r;
  r.setIdentity(3);
  r[0][0] = T(std::cos(a));
  r[0][1] = T(-std::sin(a));
  r[1][0] = T(std::sin(a));
  r[1][1] = T(std::cos(a));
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
