// The fusion of leaf contours as the average-shape module runs it: 15 passes over 50 or 200
// sets, each a 2,000-point open contour in the plane z = 0 and a closed two-curve mesh made
// from it. The peer is the same loop in numpy (tests/geometry/data/fusion/procrustes_loop.py,
// run by hand on the same leaves), which prints its time per run and its last error beside
// the error counter here.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geometry/fusion.h"
#include "geometry/quadmesh.h"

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

}  // namespace

BENCHMARK(fusionOurs)
    ->Name("BM_Fusion15Passes2000Points/ours")
    ->Arg(50)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond);
