// Curves and meshes beside their peers on the same inputs: arc-length resampling of a 20,000-point
// outline to 2,000 points (against the same walk over plain arrays), self-intersection of a
// 5,000-point simple curve (against the all-pairs scan and CGAL's simplicity test), and cyclic
// matching of two 4,000-point closed curves and of meshes of 50 such curves (against the scan of
// every shift).
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "geometry/curveresampling.h"
#include "geometry/edge.h"
#include "geometry/quadmesh.h"

#ifdef VELLORA_HAVE_CGAL
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_2.h>
#endif

namespace {

// A leaf-like closed outline: a wobbly circle of n points started at angle `phase`.
Curve<float> outline(int n, double phase = 0) {
  Curve<float> curve(2, n, 0, 0, false);
  for (int i = 0; i < n; ++i) {
    const double a = phase + 2 * M_PI * i / n;
    const double r = 300 + 40 * std::sin(9 * a) + 15 * std::cos(23 * a);
    curve[i][0] = float(500 + r * std::cos(a));
    curve[i][1] = float(500 + r * std::sin(a));
  }
  return curve;
}

void resampleOurs(benchmark::State& state) {
  const Curve<float> source = outline(20000);
  Curve<float> destination;
  const CurveResampling<float> resampling;
  for (auto _ : state) {
    resampling.apply(source, destination, 2000);
    benchmark::DoNotOptimize(destination[1][0]);
  }
}

// The same closed resampling over a plain array of points.
void resampleArrays(benchmark::State& state) {
  const Curve<float> curve = outline(20000);
  std::vector<std::array<float, 2>> points(20000);
  for (int i = 0; i < 20000; ++i) points[i] = {curve[i][0], curve[i][1]};
  std::vector<std::array<float, 2>> samples(2000);
  for (auto _ : state) {
    const int m = int(points.size());
    std::vector<float> lengths(m + 1, 0.0f);
    for (int i = 1; i <= m; ++i) {
      const auto& u = points[i - 1];
      const auto& v = points[i % m];
      lengths[i] = lengths[i - 1] + std::hypot(v[0] - u[0], v[1] - u[1]);
    }
    const float step = lengths[m] / 2000;
    int j = 1;
    samples[0] = points[0];
    for (int i = 1; i < 2000; ++i) {
      const float t = step * i;
      while (j < m && lengths[j] < t) ++j;
      const float f = (t - lengths[j - 1]) / (lengths[j] - lengths[j - 1]);
      const auto& u = points[j - 1];
      const auto& v = points[j % m];
      samples[i] = {u[0] + (v[0] - u[0]) * f, u[1] + (v[1] - u[1]) * f};
    }
    benchmark::DoNotOptimize(samples[1][0]);
  }
}

void selfIntersectsOurs(benchmark::State& state) {
  const Curve<float> curve = outline(5000);
  for (auto _ : state) benchmark::DoNotOptimize(curve.selfIntersects(0, 1));
}

// Every pair of edges through the edge walk and the projected segment test.
void selfIntersectsAllPairs(benchmark::State& state) {
  const Curve<float> curve = outline(5000);
  for (auto _ : state) {
    bool found = false;
    for (Curve<float>::EdgeIterator e(curve); e.current() && !found; e++)
      for (Curve<float>::EdgeIterator f(curve); f.current() && !found; f++)
        found = e != f && !e.isAdjacent(f) && e.current()->projectionIntersects(*f.current(), 0, 1);
    benchmark::DoNotOptimize(found);
  }
}

#ifdef VELLORA_HAVE_CGAL
void selfIntersectsCgal(benchmark::State& state) {
  using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
  const Curve<float> curve = outline(5000);
  CGAL::Polygon_2<Kernel> polygon;
  for (int i = 0; i < curve.getNumVertices(); ++i)
    polygon.push_back(Kernel::Point_2(curve[i][0], curve[i][1]));
  for (auto _ : state) benchmark::DoNotOptimize(polygon.is_simple());
}
#endif

// n levels of the outline, and the same levels started a fifth of the way round.
QuadMesh<float> tube(int height, int width, double phase) {
  QuadMesh<float> mesh;
  for (int l = 0; l < height; ++l) {
    Curve<float> level = outline(width, phase + 0.01 * l);
    mesh.append(level);
  }
  return mesh;
}

void matchOurs(benchmark::State& state) {
  const int height = int(state.range(0));
  const QuadMesh<float> a = tube(height, 4000, 0);
  const QuadMesh<float> b = tube(height, 4000, 2 * M_PI / 5);
  for (auto _ : state) benchmark::DoNotOptimize(a.findMatch(b));
}

// Every shift scored in float over plain arrays, level by level.
void matchAllShifts(benchmark::State& state) {
  const int height = int(state.range(0));
  const int n = 4000;
  const QuadMesh<float> a = tube(height, n, 0);
  const QuadMesh<float> b = tube(height, n, 2 * M_PI / 5);
  std::vector<float> ax, ay, bx, by;
  for (int l = 0; l < height; ++l)
    for (int j = 0; j < n; ++j) {
      ax.push_back(a[l][j][0]);
      ay.push_back(a[l][j][1]);
      bx.push_back(b[l][j][0]);
      by.push_back(b[l][j][1]);
    }
  for (auto _ : state) {
    int result = 0;
    float best = 0;
    for (int s = 0; s < n; ++s) {
      float score = 0;
      for (int l = 0; l < height; ++l) {
        const std::size_t o = std::size_t(l) * n;
        for (int j = 0; j < n; ++j) {
          const int k = j + s < n ? j + s : j + s - n;
          score += ax[o + k] * bx[o + j] + ay[o + k] * by[o + j];
        }
      }
      if (s == 0 || score > best) best = score, result = s;
    }
    benchmark::DoNotOptimize(result);
  }
}

// The vertex set's own scan of every shift, for two curves.
void matchCurvesVertexSet(benchmark::State& state) {
  const Curve<float> a = outline(4000);
  const Curve<float> b = outline(4000, 2 * M_PI / 5);
  for (auto _ : state) benchmark::DoNotOptimize(a.findMatch(b));
}

BENCHMARK(resampleOurs)->Name("BM_Resample20000To2000/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(resampleArrays)->Name("BM_Resample20000To2000/arrays")->Unit(benchmark::kMicrosecond);
BENCHMARK(selfIntersectsOurs)->Name("BM_SelfIntersects5000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(selfIntersectsAllPairs)
    ->Name("BM_SelfIntersects5000/all_pairs")
    ->Unit(benchmark::kMillisecond);
#ifdef VELLORA_HAVE_CGAL
BENCHMARK(selfIntersectsCgal)->Name("BM_SelfIntersects5000/cgal")->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(matchOurs)->Name("BM_MatchCurves4000/ours")->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(matchAllShifts)
    ->Name("BM_MatchCurves4000/all_shifts")
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(matchCurvesVertexSet)
    ->Name("BM_MatchCurves4000/vertex_set_scan")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(matchOurs)->Name("BM_MatchMeshes50x4000/ours")->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(matchAllShifts)
    ->Name("BM_MatchMeshes50x4000/all_shifts")
    ->Arg(50)
    ->Unit(benchmark::kMillisecond);

}  // namespace
