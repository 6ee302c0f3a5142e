// Nearest-vertex search and rigid registration beside their peers on the same inputs: a k-d
// tree over 100,000 random 2-D points built and asked 100,000 nearest queries (nanoflann), and
// the least-squares rigid fit of one 2,000-point contour onto a turned and shifted copy
// (Eigen's umeyama without scaling).
#include <benchmark/benchmark.h>

#include <Eigen/Geometry>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "geometry/kdtree.h"

#ifdef VELLORA_HAVE_NANOFLANN
#include <nanoflann.hpp>
#endif

namespace {

// Times each operation through the project's classes and again through a library, on points
// generated before the timing loop starts. Both sides of a pair call the same generator with the
// same arguments, so they work on identical coordinates, and asVertices only moves them into
// another container. The build pair makes a new tree in each iteration, while the query pair
// prepares one tree outside the loop and then runs the whole batch of searches per iteration. Each
// result reaches DoNotOptimize, which keeps the compiler from dropping the work.
constexpr int pointCount = 100000;
constexpr int queryCount = 100000;
constexpr int contourSize = 2000;

// The generator is seeded afresh on each call, so equal n and seed give equal points. The callers
// take seed 1 for the stored points and seed 2 for the queries, which makes the queries a separate
// draw.
std::vector<std::array<double, 2>> randomPoints(int n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> uniform(0, 1000);
  std::vector<std::array<double, 2>> points(n);
  // A braced list is evaluated from left to right, so x is always drawn before y.
  for (auto& p : points) p = {uniform(random), uniform(random)};
  return points;
}

Vertices<double> asVertices(const std::vector<std::array<double, 2>>& points) {
  Vertices<double> set(2, int(points.size()), 0, 0);
  for (std::size_t i = 0; i < points.size(); ++i) {
    set[int(i)][0] = points[i][0];
    set[int(i)][1] = points[i][1];
  }
  return set;
}

void buildOurs(benchmark::State& state) {
  Vertices<double> set = asVertices(randomPoints(pointCount, 1));
  for (auto _ : state) {
    // The tree is local to the iteration, so build starts from a fresh object each time; creating
    // and destroying it count towards the time.
    KDTree<double> tree;
    tree.setShape(set);
    tree.build();
    benchmark::DoNotOptimize(&tree);
  }
}

void queryOurs(benchmark::State& state) {
  Vertices<double> set = asVertices(randomPoints(pointCount, 1));
  const Vertices<double> queries = asVertices(randomPoints(queryCount, 2));
  KDTree<double> tree;
  tree.setShape(set);
  tree.build();
  for (auto _ : state) {
    double sum = 0;
    // Adding a coordinate of each hit makes the sum depend on every search. One iteration is the
    // full batch, so a reported 50 ms would mean 0.5 microseconds per query.
    for (int q = 0; q < queryCount; ++q) sum += tree.nearestVertex(queries[q])[0];
    benchmark::DoNotOptimize(sum);
  }
}

#ifdef VELLORA_HAVE_NANOFLANN
// The interface through which nanoflann reads its points. The tree keeps a reference to this
// object instead of a copy, so the cloud must be declared before the tree and outlive it.
struct Cloud {
  std::vector<std::array<double, 2>> points;
  std::size_t kdtree_get_point_count() const { return points.size(); }
  double kdtree_get_pt(std::size_t i, std::size_t k) const { return points[i][k]; }
  template <class Box>
  bool kdtree_get_bbox(Box&) const {
    // False tells nanoflann that no bounding box is at hand, and it then works one out from the
    // points.
    return false;
  }
};
using FlannTree = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, Cloud>,
                                                      Cloud, 2, unsigned>;

void buildNanoflann(benchmark::State& state) {
  const Cloud cloud{randomPoints(pointCount, 1)};
  for (auto _ : state) {
    FlannTree tree(2, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
    tree.buildIndex();
    benchmark::DoNotOptimize(&tree);
  }
}

void queryNanoflann(benchmark::State& state) {
  const Cloud cloud{randomPoints(pointCount, 1)};
  const auto queries = randomPoints(queryCount, 2);
  // The 2 repeats the dimension fixed in FlannTree, and the 10 is the largest number of points
  // kept in a leaf.
  FlannTree tree(2, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
  tree.buildIndex();
  for (auto _ : state) {
    double sum = 0;
    for (const auto& q : queries) {
      unsigned index = 0;
      double distance = 0;
      tree.knnSearch(q.data(), 1, &index, &distance);
      // The search yields an index, not a point, so the coordinate is looked up in the cloud to
      // form the same kind of sum as in queryOurs.
      sum += cloud.points[index][0];
    }
    benchmark::DoNotOptimize(sum);
  }
}
#endif

// A wobbly closed contour, and the same contour turned by 0.3 rad and shifted.
std::vector<std::array<double, 2>> contour(bool moved) {
  std::vector<std::array<double, 2>> points(contourSize);
  const double c = std::cos(0.3), s = std::sin(0.3);
  for (int i = 0; i < contourSize; ++i) {
    const double a = 2 * M_PI * i / contourSize;
    const double r = 100 + 10 * std::sin(7 * a);
    const double x = r * std::cos(a), y = 0.6 * r * std::sin(a);
    // Point i of the moved contour is the image of point i of the plain one. For i = 0, (100, 0)
    // goes to about (95.53 + 12, 29.55 - 5) = (107.53, 24.55).
    points[i] = moved ? std::array<double, 2>{c * x - s * y + 12, s * x + c * y - 5}
                      : std::array<double, 2>{x, y};
  }
  return points;
}

void registrationOurs(benchmark::State& state) {
  const Vertices<double> source = asVertices(contour(false));
  const Vertices<double> target = asVertices(contour(true));
  Vector<double> t;
  SquareMatrix<double> R;
  for (auto _ : state) {
    source.computeLSRegistration(t, R, target);
    benchmark::DoNotOptimize(R[0][0]);
  }
}

void registrationEigen(benchmark::State& state) {
  // Eigen's umeyama takes one point per column and pairs column i of the source with column i of
  // the target, so both are filled with the same index.
  Eigen::Matrix2Xd source(2, contourSize), target(2, contourSize);
  const auto a = contour(false), b = contour(true);
  for (int i = 0; i < contourSize; ++i) {
    source.col(i) << a[i][0], a[i][1];
    target.col(i) << b[i][0], b[i][1];
  }
  for (auto _ : state) {
    // The motion comes back as one homogeneous matrix: the rotation in the upper left 2 x 2 block,
    // the translation in the last column.
    const Eigen::Matrix3d motion = Eigen::umeyama(source, target, false);
    benchmark::DoNotOptimize(motion(0, 0));
  }
}

BENCHMARK(buildOurs)->Name("BM_KDTreeBuild100k/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(queryOurs)->Name("BM_KDTreeQuery100k/ours")->Unit(benchmark::kMillisecond);
#ifdef VELLORA_HAVE_NANOFLANN
BENCHMARK(buildNanoflann)->Name("BM_KDTreeBuild100k/nanoflann")->Unit(benchmark::kMillisecond);
BENCHMARK(queryNanoflann)->Name("BM_KDTreeQuery100k/nanoflann")->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(registrationOurs)->Name("BM_Registration2000/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(registrationEigen)->Name("BM_Registration2000/eigen")->Unit(benchmark::kMicrosecond);

}  // namespace
