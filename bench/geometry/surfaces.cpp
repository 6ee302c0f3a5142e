// Surfaces from a stack of 50 leaf-like contours of 2,000 points: the resampling to a 100 x 1,000
// mesh, its resampling error, the search for the width that meets an error bound, and the
// nearest-vertex queries of the error (the stack's 100,000 vertices against the 50,000 vertices
// of the cut mesh) beside nanoflann's k-d tree on the same points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "geometry/curvestack.h"
#include "geometry/kdtree.h"
#include "geometry/quadmesh.h"

#ifdef VELLORA_HAVE_NANOFLANN
#include <nanoflann.hpp>
#endif

namespace {

// Derives all its inputs from one synthetic stack through function-local statics: stack() makes
// the contours, mesh() resamples them, and queries() cuts that mesh and flattens both point sets
// into coordinate arrays. Each static is built at its first call and then shared, so the
// benchmarks see the same data whatever order they run in. The nearest-vertex pair searches the
// same points on both sides and adds up a distance per query, and the build pair indexes the cut
// mesh alone.
constexpr int levels = 50;
constexpr int points = 2000;

// A closed stack of wobbly outlines, each turned and scaled a little from the one below, at
// uneven heights.
CurveStack<double> leafStack() {
  CurveStack<double> stack;
  double z = 0;
  for (int k = 0; k < levels; ++k) {
    Curve<double> curve(3, points, 0, 0, false);
    const double phase = 0.05 * k;
    // Over the 50 levels 0.1 * k runs from 0 to 4.9, so the scale climbs to about 1.3 near level
    // 16 and drops to about 0.7 near level 47.
    const double scale = 1 + 0.3 * std::sin(0.1 * k);
    for (int i = 0; i < points; ++i) {
      const double a = phase + 2 * M_PI * i / points;
      const double r = scale * (300 + 40 * std::sin(9 * a + 0.2 * k) + 15 * std::cos(23 * a));
      curve[i][0] = r * std::cos(a);
      curve[i][1] = r * std::sin(a);
      // All points of a contour share one height, so each level is planar.
      curve[i][2] = z;
    }
    stack.append(curve);
    // The step stays between 4 and 12, so the heights strictly increase. The first gap is 8 and
    // the second about 8 + 4 * 0.644 = 10.58.
    z += 8 + 4 * std::sin(0.7 * k);
  }
  return stack;
}

const CurveStack<double>& stack() {
  static const CurveStack<double> instance = leafStack();
  return instance;
}

const QuadMesh<double>& mesh() {
  // The initialiser calls stack(), so the contours are complete before the mesh is made from them.
  static const QuadMesh<double> instance = stack().resample(100, 1000);
  return instance;
}

void resampleOurs(benchmark::State& state) {
  for (auto _ : state) {
    const QuadMesh<double> result = stack().resample(100, 1000);
    benchmark::DoNotOptimize(result[50][500][0]);
  }
}

void errorOurs(benchmark::State& state) {
  // Taking the maximum is inside the loop and belongs to the measured time.
  for (auto _ : state) benchmark::DoNotOptimize(stack().resamplingError(mesh()).max());
}

void optimalOurs(benchmark::State& state) {
  unsigned int height = 0, width = 0;
  for (auto _ : state) benchmark::DoNotOptimize(stack().optimalResampling(2.0, height, width));
  // Read after the last iteration, the counters show the values that the search left in height and
  // width next to its time.
  state.counters["height"] = height;
  state.counters["width"] = width;
}

// The queries of resamplingError: every stack vertex against the cut mesh.
struct Queries {
  // The member cut is initialised before the body runs, and the body then reads it. Level by
  // level, the stack's vertices become the queries and the cut mesh's vertices become the cloud.
  Queries() : cut(stack().interpolate(mesh())) {
    for (int k = 0; k < stack().getHeight(); ++k)
      for (int i = 0; i < stack()[k].getNumVertices(); ++i) {
        const Vector<double>& v = stack()[k][i];
        // Only the address is stored, so this relies on stack() returning the one static instance,
        // whose vertices stay in place.
        vertices.push_back(&v);
        // Coordinates lie three in a row without gaps. Vertex 0 of level 1 is query 2,000 and
        // starts at element 6,000.
        query.insert(query.end(), v.data(), v.data() + 3);
      }
    for (int l = 0; l < cut.getHeight(); ++l)
      for (int j = 0; j < cut.getWidth(); ++j) {
        const Vector<double>& v = cut[l][j];
        cloud.insert(cloud.end(), v.data(), v.data() + 3);
      }
  }
  int count() const { return int(query.size() / 3); }

  QuadMesh<double> cut;
  std::vector<const Vector<double>*> vertices;
  std::vector<double> query;
  std::vector<double> cloud;
};

const Queries& queries() {
  static const Queries instance;
  return instance;
}

void queriesOurs(benchmark::State& state) {
  // The copy and the build come before the loop, so only the searches and the sum are timed.
  QuadMesh<double> cut(queries().cut);
  KDTree<double> tree;
  tree.setShape(cut);
  tree.build();
  for (auto _ : state) {
    double sum = 0;
    for (const Vector<double>* v : queries().vertices) sum += v->sdistance(tree.nearestVertex(*v));
    benchmark::DoNotOptimize(sum);
  }
  // Lets the library print queries per second: with 100,000 queries per iteration, 50 ms per
  // iteration gives 2 million per second.
  state.SetItemsProcessed(state.iterations() * queries().count());
}

void buildOurs(benchmark::State& state) {
  QuadMesh<double> cut(queries().cut);
  for (auto _ : state) {
    KDTree<double> tree;
    tree.setShape(cut);
    tree.build();
    benchmark::DoNotOptimize(&tree);
  }
}

#ifdef VELLORA_HAVE_NANOFLANN
// The cut mesh's coordinates as nanoflann's point cloud.
struct Cloud {
  // A reference, so making a Cloud copies no coordinates; the vector it names belongs to the
  // static Queries object and outlives the tree.
  const std::vector<double>& xyz;
  std::size_t kdtree_get_point_count() const { return xyz.size() / 3; }
  // Coordinate k of point i sits at 3 * i + k, so y of point 2 is element 7.
  double kdtree_get_pt(std::size_t i, std::size_t k) const { return xyz[3 * i + k]; }
  template <class Box>
  bool kdtree_get_bbox(Box&) const {
    return false;
  }
};
using FlannTree =
    nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, Cloud>, Cloud, 3>;

void queriesNanoflann(benchmark::State& state) {
  const Cloud cloud{queries().cloud};
  FlannTree tree(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < queries().count(); ++i) {
      // Both are left unset because the search writes them: the cloud isn't empty, so there is a
      // nearest point to report.
      unsigned int index;
      double distance;
      tree.knnSearch(queries().query.data() + 3 * i, 1, &index, &distance);
      // L2_Simple_Adaptor gives squared distances, so no square root is taken here.
      sum += distance;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * queries().count());
}

void buildNanoflann(benchmark::State& state) {
  const Cloud cloud{queries().cloud};
  for (auto _ : state) {
    FlannTree tree(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
    benchmark::DoNotOptimize(&tree);
  }
}
#endif

}  // namespace

BENCHMARK(resampleOurs)
    ->Name("BM_StackResample50x2000To100x1000/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(errorOurs)->Name("BM_StackResamplingError100x1000/ours")->Unit(benchmark::kMillisecond);
// The fixed count replaces the library's own choice of how many iterations to run.
BENCHMARK(optimalOurs)
    ->Name("BM_StackOptimalResampling/ours")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(queriesOurs)->Name("BM_NearestVertex100kIn50k/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(buildOurs)->Name("BM_KDTreeBuild50k/ours")->Unit(benchmark::kMillisecond);
#ifdef VELLORA_HAVE_NANOFLANN
BENCHMARK(queriesNanoflann)
    ->Name("BM_NearestVertex100kIn50k/nanoflann")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(buildNanoflann)->Name("BM_KDTreeBuild50k/nanoflann")->Unit(benchmark::kMillisecond);
#endif
