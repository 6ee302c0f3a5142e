// Pixel and voxel matrices: a 4000 x 3000 RGB photograph to PixelMatrix<float> and back to an
// 8-bit image (also with NaN, infinities and values beyond the int range among the floats),
// VoxelMatrix::toType over 20 planes of 12 megapixels, and RLEItemSet point insertion and pixel
// lookup over a region of 10^6 pixels; each beside a plain loop over contiguous arrays on the
// same values.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "imaging/image.h"
#include "imaging/pixelmatrix.h"
#include "imaging/rleitemset.h"
#include "imaging/voxelmatrix.h"

namespace {

constexpr int width = 4000, height = 3000;

Image photograph() {
  Image image(width, height, 24);
  std::mt19937 random(1);
  for (std::size_t k = 0; k < image.dataLength(); ++k) image.getData()[k] = (unsigned char)(random() >> 24);
  return image;
}

void BM_ImageToFloat_ours(benchmark::State& state) {
  const Image image = photograph();
  PixelMatrix<float> m;
  for (auto _ : state) {
    if (state.range(0)) m.convertFromImage(image, GreenChannel);
    else m.convertFromImage(image);
    benchmark::DoNotOptimize(m[0].data());
  }
}

// The mean of the three colours (or the green byte) of every pixel into one float array.
void BM_ImageToFloat_loop(benchmark::State& state) {
  const Image image = photograph();
  std::vector<float> m(std::size_t(width) * height);
  const bool green = state.range(0);
  for (auto _ : state) {
    const unsigned char* p = image.getData();
    if (green)
      for (std::size_t k = 0; k < m.size(); ++k) m[k] = float(p[3 * k + 1]);
    else
      for (std::size_t k = 0; k < m.size(); ++k)
        m[k] = float(int(p[3 * k] + p[3 * k + 1] + p[3 * k + 2]) / 3);
    benchmark::DoNotOptimize(m.data());
  }
}

// The photograph's levels as floats; with range(0), every seventh value replaced in turn by
// NaN, an infinity or a value beyond the int range.
PixelMatrix<float> floatPhotograph(bool awkward) {
  PixelMatrix<float> m(photograph());
  const float inf = std::numeric_limits<float>::infinity();
  const float odd[] = {std::numeric_limits<float>::quiet_NaN(), inf, -inf, 3e9f, -3e9f, -1.5f, 70000.5f};
  if (awkward)
    for (int i = 0; i < height; ++i)
      for (int j = i % 7; j < width; j += 7) m(i, j) = odd[(i + j) % 7];
  return m;
}

void BM_FloatToImage_ours(benchmark::State& state) {
  const PixelMatrix<float> m = floatPhotograph(state.range(0));
  Image image;
  for (auto _ : state) {
    m.convertToImage(image, 8);
    benchmark::DoNotOptimize(image.getData());
  }
}

// Every value truncated to its low 8 bits into one byte array.
void BM_FloatToImage_loop(benchmark::State& state) {
  const PixelMatrix<float> pm(photograph());
  std::vector<float> m(std::size_t(width) * height);
  for (int i = 0; i < height; ++i) std::copy_n(pm[i].data(), width, m.data() + std::size_t(i) * width);
  std::vector<unsigned char> image(m.size());
  for (auto _ : state) {
    for (std::size_t k = 0; k < m.size(); ++k) image[k] = (unsigned char)int(m[k]);
    benchmark::DoNotOptimize(image.data());
  }
}

constexpr int planes = 20;

VoxelMatrix<unsigned char> volume() {
  VoxelMatrix<unsigned char> v(height, width, planes);
  std::mt19937 random(2);
  for (int k = 0; k < planes; ++k)
    for (int i = 0; i < height; ++i)
      for (int j = 0; j < width; ++j) v(i, j, k) = (unsigned char)(random() >> 24);
  return v;
}

void BM_VoxelToType_ours(benchmark::State& state) {
  const VoxelMatrix<unsigned char> v = volume();
  for (auto _ : state) benchmark::DoNotOptimize(v.toType<float>()(0, 0, 0));
}

// The same conversion with the plane index innermost, voxel by voxel.
void BM_VoxelToType_planeInnermost(benchmark::State& state) {
  const VoxelMatrix<unsigned char> v = volume();
  for (auto _ : state) {
    VoxelMatrix<float> f(height, width, planes);
    for (int i = 0; i < height; ++i)
      for (int j = 0; j < width; ++j)
        for (int k = 0; k < planes; ++k) f(i, j, k) = float(v(i, j, k));
    benchmark::DoNotOptimize(f(0, 0, 0));
  }
}

void BM_VoxelToType_loop(benchmark::State& state) {
  std::vector<unsigned char> bytes(std::size_t(width) * height * planes);
  std::mt19937 random(2);
  for (unsigned char& b : bytes) b = (unsigned char)(random() >> 24);
  for (auto _ : state) {
    std::vector<float> f(bytes.size());
    for (std::size_t k = 0; k < bytes.size(); ++k) f[k] = float(bytes[k]);
    benchmark::DoNotOptimize(f.data());
  }
}

// The pixels of a 1000 x 1000 square with every seventh column left out, in raster order or
// shuffled.
std::vector<std::pair<int, int>> regionPixels(bool shuffled) {
  std::vector<std::pair<int, int>> pixels;
  for (int r = 0; r < 1000; ++r)
    for (int c = 0; c < 1167; ++c)
      if (c % 7 != 6) pixels.push_back({r, c});
  if (shuffled) std::shuffle(pixels.begin(), pixels.end(), std::mt19937(3));
  return pixels;
}

void BM_RLEInsert_ours(benchmark::State& state) {
  const auto pixels = regionPixels(state.range(0));
  for (auto _ : state) {
    RLEItemSet set;
    for (const auto& p : pixels) set.add(p.first, p.second);
    benchmark::DoNotOptimize(set.numVertices());
  }
}

void BM_RLEInsert_stdset(benchmark::State& state) {
  const auto pixels = regionPixels(state.range(0));
  for (auto _ : state) {
    std::set<std::pair<int, int>> set;
    for (const auto& p : pixels) set.insert(p);
    benchmark::DoNotOptimize(set.size());
  }
}

std::vector<int> lookups(int count) {
  std::mt19937 random(4);
  std::vector<int> n(100000);
  for (int& k : n) k = int(random() % unsigned(count));
  return n;
}

void BM_RLEVertex_ours(benchmark::State& state) {
  RLEItemSet set;
  for (const auto& p : regionPixels(false)) set.add(p.first, p.second);
  const std::vector<int> n = lookups(set.numVertices());
  for (auto _ : state)
    for (int k : n) benchmark::DoNotOptimize(set.vertex(k));
}

// Walking the run lengths from the first run for every lookup.
void BM_RLEVertex_linearWalk(benchmark::State& state) {
  RLEItemSet set;
  for (const auto& p : regionPixels(false)) set.add(p.first, p.second);
  std::vector<int> lengths;
  for (int k = 0; k < set.numItems(); ++k) lengths.push_back(set.getItem(k).getLength());
  std::vector<int> n = lookups(set.numVertices());
  n.resize(1000);
  for (auto _ : state)
    for (int k : n) {
      int run = 0;
      for (int left = k; left >= lengths[run]; left -= lengths[run]) ++run;
      benchmark::DoNotOptimize(run);
    }
}

void BM_RLENearest_ours(benchmark::State& state) {
  RLEItemSet set;
  for (const auto& p : regionPixels(false)) set.add(p.first, p.second);
  std::mt19937 random(5);
  std::vector<Vector<int>> points;
  for (int k = 0; k < 10000; ++k) points.push_back(Vector<int>(std::vector<int>{int(random() % 1400) - 200, int(random() % 1600) - 200}));
  for (auto _ : state)
    for (const Vector<int>& p : points) benchmark::DoNotOptimize(set.findNearestVertex(p));
}

}  // namespace

BENCHMARK(BM_ImageToFloat_ours)->Name("BM_ImageToFloat/ours")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageToFloat_loop)->Name("BM_ImageToFloat/loop")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloatToImage_ours)->Name("BM_FloatToImage/ours")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloatToImage_loop)->Name("BM_FloatToImage/loop")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoxelToType_ours)->Name("BM_VoxelToType/ours")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VoxelToType_planeInnermost)->Name("BM_VoxelToType/planeInnermost")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_VoxelToType_loop)->Name("BM_VoxelToType/loop")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RLEInsert_ours)->Name("BM_RLEInsert/ours")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RLEInsert_stdset)->Name("BM_RLEInsert/stdset")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RLEVertex_ours)->Name("BM_RLEVertex/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RLEVertex_linearWalk)->Name("BM_RLEVertex/linearWalk1000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RLENearest_ours)->Name("BM_RLENearest/ours")->Unit(benchmark::kMillisecond);
