// Vector<float> statistics against plain code on the same inputs: the median of 12 million
// values against a copy and std::nth_element, their histogram into 256 bins against a direct
// index loop, and the correlation of a 4000-element row with a 15-tap kernel against a plain
// double loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/linalg/randominputs.h"
#include "linalg/qavelvector.h"

namespace {

// 256 bins of width 0.0078125 span exactly -1 to 1, the range of randomValues. The width is a
// power of two, so float holds it without rounding.
const float origin = -1.0f, step = 2.0f / 256;
// An odd number of taps gives the kernel a centre element, which corrLoop relies on.
const int bins = 256, taps = 15;

void medianOurs(benchmark::State& state) {
  const Vector<float> v(randomValues<float>(int(state.range(0)), 1));
  for (auto _ : state) benchmark::DoNotOptimize(v.median());
}

void medianNthElement(benchmark::State& state) {
  const std::vector<float> values = randomValues<float>(int(state.range(0)), 1);
  for (auto _ : state) {
    // nth_element reorders its range, so each pass needs its own copy, and making it is part of
    // the measured time.
    std::vector<float> copy(values);
    const auto half = copy.begin() + copy.size() / 2;
    std::nth_element(copy.begin(), half, copy.end());
    const float upper = *half;
    // nth_element leaves nothing larger than *half in front of it, so for an even count the lower
    // middle value is the maximum of the front part. For 4, 1, 3, 2 the upper value is 3, the
    // front maximum is 2 and the median 2.5. The 12 million values take this branch. An empty
    // input is not allowed, as *half would read past the end.
    const float median = copy.size() % 2 ? upper : (*std::max_element(copy.begin(), half) + upper) * 0.5f;
    benchmark::DoNotOptimize(median);
  }
}

void histogramOurs(benchmark::State& state) {
  const Vector<float> v(randomValues<float>(int(state.range(0)), 2));
  for (auto _ : state) benchmark::DoNotOptimize(v.histogram(origin, step, bins));
}

void histogramLoop(benchmark::State& state) {
  const std::vector<float> values = randomValues<float>(int(state.range(0)), 2);
  for (auto _ : state) {
    std::vector<unsigned> counts(bins);
    for (float x : values) {
      // For x = 0 this is 1 / 0.0078125 = 128. Should a value round up to 1, the index 256 is
      // clamped to the last bin.
      const int b = int((x - origin) / step);
      ++counts[std::clamp(b, 0, bins - 1)];
    }
    benchmark::DoNotOptimize(counts.data());
  }
}

void corrOurs(benchmark::State& state) {
  const Vector<float> row(randomValues<float>(int(state.range(0)), 3)), kernel(randomValues<float>(taps, 4));
  for (auto _ : state) benchmark::DoNotOptimize(row.corr(kernel));
}

void corrLoop(benchmark::State& state) {
  const std::vector<float> row = randomValues<float>(int(state.range(0)), 3), kernel = randomValues<float>(taps, 4);
  // With 15 taps, h is 7 and the kernel indices h + t run from 0 to 14.
  const int n = int(row.size()), h = taps / 2;
  for (auto _ : state) {
    std::vector<float> out(n);
    for (int j = 0; j < n; ++j) {
      float s = 0;
      for (int t = -h; t <= h; ++t)
        if (j + t >= 0 && j + t < n) s += row[j + t] * kernel[h + t];
      out[j] = s;
    }
    benchmark::DoNotOptimize(out.data());
  }
}

}  // namespace

// The count is even, so both medians must average two middle values.
BENCHMARK(medianOurs)->Name("BM_Median/ours")->Arg(12000000)->Unit(benchmark::kMillisecond);
BENCHMARK(medianNthElement)->Name("BM_Median/nth_element")->Arg(12000000)->Unit(benchmark::kMillisecond);
BENCHMARK(histogramOurs)->Name("BM_Histogram256/ours")->Arg(12000000)->Unit(benchmark::kMillisecond);
BENCHMARK(histogramLoop)->Name("BM_Histogram256/loop")->Arg(12000000)->Unit(benchmark::kMillisecond);
BENCHMARK(corrOurs)->Name("BM_Corr15/ours")->Arg(4000);
BENCHMARK(corrLoop)->Name("BM_Corr15/loop")->Arg(4000);
