// Runs a pass over a scene's window once per iteration, with the scene put back (untimed) before
// each, and reports the window's pixels.
#pragma once

#include <benchmark/benchmark.h>

#include "support/bench_window.h"
#include "support/counters.h"

namespace bench {

template <typename Pass>
void runPass(benchmark::State& state, const BenchWindow& window, Pass&& pass) {
  for (auto _ : state) {
    state.PauseTiming();
    window.restore();
    state.ResumeTiming();
    benchmark::DoNotOptimize(pass());
    benchmark::ClobberMemory();
  }
  reportPixels(state, window.pixelCount());
}

}  // namespace bench
