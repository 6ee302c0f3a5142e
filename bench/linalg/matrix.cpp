// Matrix product (3 x 3 and 256 x 256, double) and the 256-bin histogram of a 12-megapixel float
// matrix: ours, Eigen and a plain loop over one contiguous array, on the same values.
#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "linalg/qavelmatrix.h"

namespace {

// Deterministic values in [0, 1).
std::vector<double> values(int count, std::uint32_t seed) {
  std::vector<double> v(count);
  for (double& x : v) {
    // The unsigned arithmetic wraps modulo 2^32, which is well defined, and seed itself carries
    // the generator's state from one value to the next.
    seed = seed * 1664525u + 1013904223u;
    // The upper 24 bits over 2^24 reach at most 1 - 2^-24. A 24-bit integer fits the significand
    // of a float, so narrowing to float later cannot round a value up to 1.
    x = double(seed >> 8) / double(1u << 24);
  }
  return v;
}

// Reads v as row-major and needs at least n * p values. For p = 3, element (1, 2) comes from v[5].
template <class T>
Matrix<T> ourMatrix(int n, int p, const std::vector<double>& v) {
  Matrix<T> m(n, p, true);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < p; ++j) m(i, j) = T(v[std::size_t(i) * p + j]);
  return m;
}

void BM_Product_ours(benchmark::State& state) {
  const int n = int(state.range(0));
  const Matrix<double> a = ourMatrix<double>(n, n, values(n * n, 1));
  const Matrix<double> b = ourMatrix<double>(n, n, values(n * n, 2));
  // The product is a new matrix in each pass, so creating the result is part of the measured time,
  // as in the two versions below.
  for (auto _ : state) benchmark::DoNotOptimize(a * b);
}

void BM_Product_eigen(benchmark::State& state) {
  const int n = int(state.range(0));
  const std::vector<double> va = values(n * n, 1), vb = values(n * n, 2);
  using M = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
  // The RowMajor type matters: with Eigen's column-major default the same arrays would be read as
  // the transposed matrices.
  const M a = Eigen::Map<const M>(va.data(), n, n), b = Eigen::Map<const M>(vb.data(), n, n);
  for (auto _ : state) {
    // Storing into M evaluates the product; a * b alone is only an expression.
    M r = a * b;
    benchmark::DoNotOptimize(r.data());
  }
}

// The textbook i-j-k loop into a fresh array.
void BM_Product_loop(benchmark::State& state) {
  const int n = int(state.range(0));
  const std::vector<double> a = values(n * n, 1), b = values(n * n, 2);
  for (auto _ : state) {
    std::vector<double> r(std::size_t(n) * n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        double sum = 0;
        // The index k walks down a column of b, so at n = 256 consecutive reads are 2048 bytes
        // apart.
        for (int k = 0; k < n; ++k) sum += a[std::size_t(i) * n + k] * b[std::size_t(k) * n + j];
        r[std::size_t(i) * n + j] = sum;
      }
    benchmark::DoNotOptimize(r.data());
  }
}

constexpr int imageRows = 3000;
constexpr int imageColumns = 4000;
constexpr int bins = 256;

std::vector<double> pixels() {
  std::vector<double> v = values(imageRows * imageColumns, 3);
  // Scaling [0, 1) to [0, 256) lets bins of width 1 starting at 0 cover the whole range.
  for (double& x : v) x *= 256.0;
  return v;
}

void BM_Histogram12MP_ours(benchmark::State& state) {
  Matrix<float> m(imageRows, imageColumns, state.range(0) != 0);
  m = ourMatrix<float>(imageRows, imageColumns, pixels());
  for (auto _ : state) benchmark::DoNotOptimize(m.histogram(0.0f, 1.0f, bins));
  // The iteration count is a 64-bit integer and comes first, so the product with 12,000,000 pixels
  // per pass is not computed in int.
  state.SetItemsProcessed(state.iterations() * imageRows * imageColumns);
}

void BM_Histogram12MP_eigen(benchmark::State& state) {
  const std::vector<double> v = pixels();
  const Eigen::ArrayXf a = Eigen::Map<const Eigen::ArrayXd>(v.data(), Eigen::Index(v.size())).cast<float>();
  for (auto _ : state) {
    // Clamping happens in float before the cast, so a value outside the range would land in bin 0
    // or 255 instead of indexing past counts.
    const Eigen::ArrayXi index = (a / 1.0f).floor().max(0.0f).min(float(bins - 1)).cast<int>();
    std::vector<unsigned> counts(bins, 0);
    // The counting stays a scalar loop, because neighbouring pixels may increment the same bin.
    for (Eigen::Index i = 0; i < index.size(); ++i) ++counts[index[i]];
    benchmark::DoNotOptimize(counts.data());
  }
  state.SetItemsProcessed(state.iterations() * imageRows * imageColumns);
}

// Direct bin index by division, clamped to the first and last bins.
void BM_Histogram12MP_loop(benchmark::State& state) {
  const std::vector<double> v = pixels();
  const std::vector<float> a(v.begin(), v.end());
  for (auto _ : state) {
    std::vector<unsigned> counts(bins, 0);
    // The cast truncates toward zero, which equals floor for these non-negative values: 255.9 goes
    // to bin 255.
    for (float x : a) ++counts[std::clamp(int(x / 1.0f), 0, bins - 1)];
    benchmark::DoNotOptimize(counts.data());
  }
  state.SetItemsProcessed(state.iterations() * imageRows * imageColumns);
}

}  // namespace

BENCHMARK(BM_Product_ours)->Name("BM_Product/ours")->Arg(3)->Arg(256);
BENCHMARK(BM_Product_eigen)->Name("BM_Product/eigen")->Arg(3)->Arg(256);
BENCHMARK(BM_Product_loop)->Name("BM_Product/loop")->Arg(3)->Arg(256);
// Argument 1: contiguous storage; 0: one allocation per row.
BENCHMARK(BM_Histogram12MP_ours)->Name("BM_Histogram12MP/ours")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Histogram12MP_eigen)->Name("BM_Histogram12MP/eigen")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Histogram12MP_loop)->Name("BM_Histogram12MP/loop")->Unit(benchmark::kMillisecond);
