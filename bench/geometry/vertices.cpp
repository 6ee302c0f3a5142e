// Vertex storage against std::vector of points on the same inputs: 100,000 appends one at a
// time to a 2-D set, a walk over them, and the best cyclic match of two closed 2,000-point curves.
#include "geometry/vertices.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "geometry/constvertexiterator.h"

namespace {

// Pairs each operation of the vertex set with a plain loop over std::vector that does the same
// work. The append pair starts from an empty container in each iteration and reserves nothing, so
// growing the storage is part of the time. The walk and match pairs prepare their data before the
// loop and time only the reading. For the match, both sides start from the same two point lists,
// which asVertices copies into sets.
constexpr int appendCount = 100000;
constexpr int curveSize = 2000;

void appendOurs(benchmark::State& state) {
  // One vector is made outside the loop and refilled for each append, so constructing it isn't
  // timed.
  Vector<int> v(2);
  for (auto _ : state) {
    Vertices<int> set(2, 0, 0, 0);
    for (int i = 0; i < appendCount; ++i) {
      v[0] = i;
      v[1] = -i;
      set.append(v);
    }
    benchmark::DoNotOptimize(set.getNumVertices());
  }
}

void appendStd(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<std::array<int, 2>> points;
    for (int i = 0; i < appendCount; ++i) points.push_back({i, -i});
    benchmark::DoNotOptimize(points.data());
  }
}

void walkOurs(benchmark::State& state) {
  Vertices<int> set(2, appendCount, 0, 0);
  for (int i = 0; i < appendCount; ++i) set[i][0] = i;
  for (auto _ : state) {
    // The total is 0 + 1 + ... + 99,999 = 4,999,950,000, more than a 32-bit int can hold.
    long sum = 0;
    // The pointer declared in the condition ends the walk when current() returns null.
    for (ConstVertexIterator<int> it(set); const Vector<int>* v = it.current(); it++)
      sum += (*v)[0];
    benchmark::DoNotOptimize(sum);
  }
}

void walkStd(benchmark::State& state) {
  std::vector<std::array<int, 2>> points(appendCount);
  for (int i = 0; i < appendCount; ++i) points[i][0] = i;
  for (auto _ : state) {
    long sum = 0;
    for (const auto& p : points) sum += p[0];
    benchmark::DoNotOptimize(sum);
  }
}

// A wobbly closed curve, and the same curve started a quarter of the way round.
std::vector<std::array<float, 2>> curve(int shift) {
  std::vector<std::array<float, 2>> points(curveSize);
  for (int i = 0; i < curveSize; ++i) {
    // The index wraps before it becomes an angle, so the shifted curve holds exactly the same
    // floats in another order. With a shift of 500, point 1,500 gets angle 0.
    const double a = 2 * M_PI * ((i + shift) % curveSize) / curveSize;
    const double r = 100 + 10 * std::sin(7 * a);
    points[i] = {float(r * std::cos(a)), float(r * std::sin(a))};
  }
  return points;
}

Vertices<float> asVertices(const std::vector<std::array<float, 2>>& points) {
  Vertices<float> set(2, int(points.size()), 0, 0);
  for (std::size_t i = 0; i < points.size(); ++i) {
    set[int(i)][0] = points[i][0];
    set[int(i)][1] = points[i][1];
  }
  return set;
}

void findMatchOurs(benchmark::State& state) {
  const Vertices<float> a = asVertices(curve(0));
  const Vertices<float> b = asVertices(curve(curveSize / 4));
  for (auto _ : state) benchmark::DoNotOptimize(a.findMatch(b));
}

// The same scores summed term by term over the point arrays.
void findMatchStd(benchmark::State& state) {
  const auto a = curve(0);
  // Here b[t] equals a[(t + 500) % 2000], so in exact arithmetic the score peaks at s = 500, where
  // each point meets itself.
  const auto b = curve(curveSize / 4);
  const int n = curveSize;
  for (auto _ : state) {
    int result = 0;
    float best = 0;
    for (int s = 0; s < n; ++s) {
      float score = 0;
      for (int t = 0; t < n; ++t) {
        const auto& p = a[(s + t) % n];
        // Each point's two products are added first and then joined to the score. Float sums
        // depend on this grouping, so regrouping could change the last digits.
        score += (0.0f + p[0] * b[t][0]) + p[1] * b[t][1];
      }
      // The test for s == 0 accepts the first score even if it is negative, so the initial best is
      // never compared. The strict comparison keeps the smallest shift on a tie.
      if (s == 0 || score > best) best = score, result = s;
    }
    benchmark::DoNotOptimize(result);
  }
}

BENCHMARK(appendOurs)->Name("BM_Append100k/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(appendStd)->Name("BM_Append100k/std_vector")->Unit(benchmark::kMillisecond);
BENCHMARK(walkOurs)->Name("BM_Walk100k/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(walkStd)->Name("BM_Walk100k/std_vector")->Unit(benchmark::kMillisecond);
BENCHMARK(findMatchOurs)->Name("BM_FindMatch2000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(findMatchStd)->Name("BM_FindMatch2000/std_vector")->Unit(benchmark::kMillisecond);

}  // namespace
