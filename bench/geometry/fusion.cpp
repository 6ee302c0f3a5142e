// The fusion of leaf contours as the average-shape module runs it: 15 passes over 50 or 200
// sets, each a 2,000-point open contour in the plane z = 0 and a closed two-curve mesh made
// from it. The peer is the same loop in numpy (tests/geometry/data/fusion/procrustes_loop.py,
// run by hand on the same leaves), which prints its time per run and its last error beside
// the error counter here.
// The three-dimensional thin plate spline: its fit to 1,000 and 2,000 centres beside Eigen's
// PartialPivLU inverse of the same system (and our LU of it alone, the rest of the fit being
// the kernel matrix and the coefficients), and its application to 10,000 points. The peer
// interpolator of scipy is timed by tests/geometry/data/fusion/rbf_interpolator.py.
#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "geometry/fusion.h"
#include "geometry/quadmesh.h"
#include "geometry/thinplatesplinewarp3d.h"

namespace {

// Leaf i of n points: a toothed outline turned by a small angle, shifted, with a fixed
// pseudo-random wobble; the same formula as the numpy script's.
Curve<float> leaf(int i, int n) {
  Curve<float> curve(3, n, 0, 0, true);
  const double turn = 0.02 * std::sin(1.7 * i);
  const double dx = 5 * std::sin(1.3 * i);
  const double dy = 5 * std::cos(0.7 * i);
  for (int j = 0; j < n; ++j) {
    const double a = 2 * M_PI * j / n;
    const double r = 1 + 0.06 * std::cos(9 * a) + 0.15 * std::cos(a);
    const double wobble = 0.1 * std::sin(12.9898 * i + 78.233 * j);
    const double x = 50 * r * std::cos(a) + wobble;
    const double y = 25 * r * std::sin(a) * (1 + 0.3 * std::cos(a)) - wobble;
    curve[j][0] = float(std::cos(turn) * x - std::sin(turn) * y + dx);
    curve[j][1] = float(std::sin(turn) * x + std::cos(turn) * y + dy);
    curve[j][2] = 0;
  }
  return curve;
}

struct Leaves {
  std::vector<std::unique_ptr<Shape<float>>> shapes;
  std::vector<ShapeSet<float>> sets;
  std::vector<Vector<float>> start;

  Leaves(int count, int n) : sets(std::size_t(count)) {
    for (int i = 0; i < count; ++i) {
      const Curve<float> contour = leaf(i, n);
      CurveStack<float> stack(3, 0, 0, 0, 0, false);
      for (int level = 0; level < 2; ++level) {
        Curve<float> copy(contour, false);
        copy.detach();
        stack.append(copy);
      }
      shapes.emplace_back(new Curve<float>(contour));
      shapes.emplace_back(new QuadMesh<float>(stack));
      sets[std::size_t(i)].addShape(shapes[shapes.size() - 2].get(), false);
      sets[std::size_t(i)].addShape(shapes.back().get(), true);
    }
    for (const auto& shape : shapes) start.push_back(shape->toVector());
  }
  void restore() {
    for (std::size_t s = 0; s < shapes.size(); ++s) shapes[s]->fromVector(start[s]);
  }
};

void fusionOurs(benchmark::State& state) {
  Leaves leaves(int(state.range(0)), 2000);
  for (auto _ : state) {
    state.PauseTiming();
    leaves.restore();
    Fusion<float> fusion;
    for (ShapeSet<float>& set : leaves.sets) fusion.addShapeSet(&set);
    state.ResumeTiming();
    fusion.vornRegistration(15, false, false);
    state.counters["error"] = fusion.getDistances().back();
  }
}

// n centres drawn in a 100-wide cube, and their targets moved by a smooth field.
struct Spline {
  Vertices<double> source;
  Vertices<double> target;

  explicit Spline(int n) : source(3, n, 0, 0), target(3, n, 0, 0) {
    std::mt19937 random{unsigned(n)};
    std::uniform_real_distribution<double> coordinate(0, 100);
    for (int i = 0; i < n; ++i) {
      for (int k = 0; k < 3; ++k) source[i][k] = coordinate(random);
      target[i][0] = source[i][0] + 2 * std::sin(0.05 * source[i][1]);
      target[i][1] = source[i][1] + 2 * std::cos(0.04 * source[i][2]);
      target[i][2] = source[i][2] + 0.01 * source[i][0];
    }
  }

  // The system that the fit solves, [K P; P^T 0] with K the distances between the centres,
  // written into l of n + 4 rows and columns.
  template <class Matrix>
  Matrix system(Matrix l) const {
    const int n = source.getNumVertices();
    for (int i = 0; i < n + 4; ++i)
      for (int j = 0; j < n + 4; ++j) l(i, j) = 0;
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) l(i, j) = source[i].distance(source[j]);
      for (int k = 0; k < 3; ++k) l(i, n + k) = l(n + k, i) = source[i][k];
      l(i, n + 3) = l(n + 3, i) = 1;
    }
    return l;
  }
};

void tpsFitOurs(benchmark::State& state) {
  const Spline spline(int(state.range(0)));
  ThinPlateSplineWarp3D<double> warp;
  for (auto _ : state) {
    warp.fit(spline.source, spline.target);
    benchmark::DoNotOptimize(warp.getCoefficients()(0, 0));
  }
}

void tpsLuOurs(benchmark::State& state) {
  const int n = int(state.range(0));
  const SquareMatrix<double> system = Spline(n).system(SquareMatrix<double>(n + 4));
  Vector<int> interchanges;
  for (auto _ : state) {
    SquareMatrix<double> lu(system);
    lu.luDecomp(interchanges, 2.384185791015625e-6);
    benchmark::DoNotOptimize(lu(0, 0));
  }
}

void tpsInverseEigen(benchmark::State& state) {
  const int n = int(state.range(0));
  const Eigen::MatrixXd system = Spline(n).system(Eigen::MatrixXd(n + 4, n + 4));
  for (auto _ : state) {
    const Eigen::MatrixXd inverse = Eigen::PartialPivLU<Eigen::MatrixXd>(system).inverse();
    benchmark::DoNotOptimize(inverse(0, 0));
  }
}

void tpsApplyOurs(benchmark::State& state) {
  const Spline spline(int(state.range(0)));
  ThinPlateSplineWarp3D<double> warp;
  warp.fit(spline.source, spline.target);
  const Spline points(10000);
  Vertices<double> moved(points.source);
  for (auto _ : state) {
    state.PauseTiming();
    moved = points.source;
    moved.detach();
    state.ResumeTiming();
    warp.apply(moved);
    benchmark::DoNotOptimize(moved[0][0]);
  }
}

}  // namespace

BENCHMARK(tpsFitOurs)
    ->Name("BM_TpsFit3D/ours")
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(tpsLuOurs)
    ->Name("BM_TpsFit3D/ours-lu-alone")
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(tpsInverseEigen)
    ->Name("BM_TpsFit3D/eigen-inverse")
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(tpsApplyOurs)
    ->Name("BM_TpsApply3D10000/ours")
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(fusionOurs)
    ->Name("BM_Fusion15Passes2000Points/ours")
    ->Arg(50)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond);
