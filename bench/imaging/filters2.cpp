// The sum filter, matrix reduction and edge thinning on a 4000 x 3000 plane beside OpenCV (one
// thread each): the square sum at r = 10 beside the unnormalised box filter, the bilinear
// reduction to 1000 x 750 beside resize, and the eight-neighbour suppression with hysteresis
// (magnitude included) beside Canny from the same 16-bit derivatives. And the volume filters on
// 64 planes of 512 x 512, timed against scipy by filters2_scipy.py: the ball minimum at r = 3
// on all cores, the cube minimum at several radii, and 6-connected labelling of blobs and of
// speckles. In-place filters work on a fresh copy made outside the timing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/imaging/inplace.h"
#include "imaging/componentlabelling.h"
#include "imaging/gaussiangradient.h"
#include "imaging/matrixresize.h"
#include "imaging/minfilter.h"
#include "imaging/sumfilter.h"

#ifdef VELLORA_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int rows = 3000, columns = 4000;
constexpr int side = 512, planes = 64;
constexpr float low = 30, high = 80;

// A repeatable hash of a position, the same as filters2_scipy.py's.
std::uint32_t hashOf(std::uint32_t i, std::uint32_t j, std::uint32_t k) {
  std::uint32_t h = (i * 73856093u) ^ (j * 19349663u) ^ (k * 83492791u);
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return h ^ (h >> 15);
}

// Squares of 70 and 190 with 5 bits of noise.
const PixelMatrix<float>& plane() {
  static const PixelMatrix<float> m = [] {
    PixelMatrix<float> p(rows, columns);
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < columns; ++j) p(i, j) = float(((i / 150 + j / 200) % 2 ? 70 : 190) + hashOf(i, j, 0) % 32);
    return p;
  }();
  return m;
}

// The Gaussian derivatives of the plane at sigma 2, rounded to whole numbers, which both sides
// take: gx then gy.
const std::vector<PixelMatrix<float>>& derivatives() {
  static const std::vector<PixelMatrix<float>> d = [] {
    GaussianGradient<float> gradient(2);
    std::vector<PixelMatrix<float>> g(2, plane());
    gradient.hGradient(g[0]);
    gradient.vGradient(g[1]);
    for (PixelMatrix<float>& m : g)
      for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) m(i, j) = std::nearbyint(m(i, j));
    return g;
  }();
  return d;
}

template <class T>
VoxelMatrix<T> volumeOf(T (*voxel)(int, int, int)) {
  VoxelMatrix<T> v(side, side, planes);
  for (int k = 0; k < planes; ++k)
    for (int i = 0; i < side; ++i)
      for (int j = 0; j < side; ++j) v(i, j, k) = voxel(i, j, k);
  return v;
}

const VoxelMatrix<int>& noise() {
  static const VoxelMatrix<int> v = volumeOf<int>([](int i, int j, int k) { return int(hashOf(i, j, k) % 1000); });
  return v;
}

// Blobs of a smooth field with a noisy threshold, and 30 % speckles.
const VoxelMatrix<int>& blobs() {
  static const VoxelMatrix<int> v = volumeOf<int>([](int i, int j, int k) {
    const double field = std::sin(0.21 * i) + std::sin(0.17 * j) + std::sin(0.23 * k) + 0.5 * (hashOf(i, j, k) % 1000) / 1000.0;
    return field > 1.0 ? 1 : 0;
  });
  return v;
}

const VoxelMatrix<int>& speckles() {
  static const VoxelMatrix<int> v = volumeOf<int>([](int i, int j, int k) { return hashOf(i, j, k) % 100 < 30 ? 1 : 0; });
  return v;
}

void sumOurs(benchmark::State& state) {
  SumFilter<float> filter;
  filter.setRadius(10);
  inPlace(state, plane(), [&](PixelMatrix<float>& m) { filter.apply(m); });
}

// The whole reduction, and its resampling kernel alone: the rest is the new 1000 x 750 matrix
// that takes the result.
void reductionOurs(benchmark::State& state, bool kernelOnly) {
  MatrixResize<float> resize;
  resize.setInterpolationMode(BilinearInterpolation);
  const Vector<int> from = plane().getSize(), to(std::vector<int>{750, 1000});
  resize.setSize(to);
  inPlace(state, plane(), [&](PixelMatrix<float>& m) {
    if (kernelOnly) resize.reductionUsingBilinearInterpolation(m, from, to);
    else resize.apply(m);
  });
}

// The magnitude, its eight-neighbour thinning and hysteresis.
void edgesOurs(benchmark::State& state) {
  const PixelMatrix<float>& gx = derivatives()[0];
  const PixelMatrix<float>& gy = derivatives()[1];
  PixelMatrix<float> m;
  for (auto _ : state) {
    GradientOperator<float>::norm(m, gx, gy);
    GradientOperator<float>::nonmaxSuppressionN8(m, gx, gy);
    GradientOperator<float>::hysteresisThresholding(m, low, high);
    benchmark::ClobberMemory();
  }
}

void ballOurs(benchmark::State& state) {
  MinFilter<int> filter;
  filter.setRadius(3);
  filter.setBallMode(true);
  inPlace(state, noise(), [&](VoxelMatrix<int>& v) { filter.apply(v); });
}

void cubeOurs(benchmark::State& state) {
  MinFilter<int> filter;
  filter.setRadius(int(state.range(0)));
  inPlace(state, noise(), [&](VoxelMatrix<int>& v) { filter.apply(v); });
}

void labellingOurs(benchmark::State& state, const VoxelMatrix<int>& (*source)()) {
  ComponentLabelling<int> labelling;
  inPlace(state, source(), [&](VoxelMatrix<int>& v) { labelling.apply(v); });
  state.counters["components"] = labelling.getNumLabels();
}

#ifdef VELLORA_HAVE_OPENCV
cv::Mat matOf(const PixelMatrix<float>& m, int type) {
  cv::Mat mat(m.getSize1(), m.getSize2(), CV_32F);
  for (int i = 0; i < m.getSize1(); ++i)
    for (int j = 0; j < m.getSize2(); ++j) mat.at<float>(i, j) = m(i, j);
  if (type != CV_32F) mat.convertTo(mat, type);
  return mat;
}

void sumOpenCV(benchmark::State& state) {
  const cv::Mat source = matOf(plane(), CV_32F);
  cv::Mat sums;
  for (auto _ : state) {
    cv::boxFilter(source, sums, -1, cv::Size(21, 21), cv::Point(-1, -1), false, cv::BORDER_REPLICATE);
    benchmark::ClobberMemory();
  }
}

void reductionOpenCV(benchmark::State& state) {
  const cv::Mat source = matOf(plane(), CV_32F);
  cv::Mat reduced;
  for (auto _ : state) {
    cv::resize(source, reduced, cv::Size(1000, 750), 0, 0, cv::INTER_LINEAR);
    benchmark::ClobberMemory();
  }
}

void edgesOpenCV(benchmark::State& state) {
  const cv::Mat dx = matOf(derivatives()[0], CV_16S), dy = matOf(derivatives()[1], CV_16S);
  cv::Mat edges;
  for (auto _ : state) {
    cv::Canny(dx, dy, edges, low, high, true);
    benchmark::ClobberMemory();
  }
}
#endif

}  // namespace

#define FILTER2_BENCHMARK(function, name) BENCHMARK(function)->Name(name)->Unit(benchmark::kMillisecond)

FILTER2_BENCHMARK(sumOurs, "BM_SumSquare10/ours");
BENCHMARK_CAPTURE(reductionOurs, whole, false)->Name("BM_ReduceBilinear/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(reductionOurs, kernel, true)->Name("BM_ReduceBilinear/ourskernel")->Unit(benchmark::kMillisecond);
FILTER2_BENCHMARK(edgesOurs, "BM_SuppressionHysteresis/ours");
FILTER2_BENCHMARK(ballOurs, "BM_BallMinimum3/ours")->UseRealTime();
FILTER2_BENCHMARK(cubeOurs, "BM_CubeMinimum/ours")->Arg(5)->Arg(1)->Arg(12);
BENCHMARK_CAPTURE(labellingOurs, blobs, blobs)->Name("BM_Labelling6Blobs/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(labellingOurs, speckles, speckles)->Name("BM_Labelling6Speckles/ours")->Unit(benchmark::kMillisecond);
#ifdef VELLORA_HAVE_OPENCV
FILTER2_BENCHMARK(sumOpenCV, "BM_SumSquare10/opencv");
FILTER2_BENCHMARK(reductionOpenCV, "BM_ReduceBilinear/opencv");
FILTER2_BENCHMARK(edgesOpenCV, "BM_SuppressionHysteresis/opencvcanny");
#endif
