// Timing of in-place filters: each iteration works on a fresh copy of the source, the copy
// untimed.
#pragma once

#include <benchmark/benchmark.h>

template <class M, class Work>
void inPlace(benchmark::State& state, const M& source, Work work) {
  M m(source);
  for (auto _ : state) {
    state.PauseTiming();
    m = source;
    state.ResumeTiming();
    work(m);
    benchmark::ClobberMemory();
  }
}
