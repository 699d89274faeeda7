// Runs a pass over a scene's window once per iteration, the scene put back (untimed) before it.
// Each iteration also runs the floor on the same scene, just before the pass, so that every case
// carries its own floor measured moments apart: the machines are shared and their speed drifts
// more between the start and the end of a run than the cases differ.
#pragma once

#include <benchmark/benchmark.h>

#include "floor_pass.h"
#include "support/bench_window.h"
#include "support/counters.h"
#include "support/cpu_clock.h"

namespace bench {

enum class Floor { Beside, None };

template <typename Pass>
void runPass(benchmark::State& state, const BenchWindow& window, Pass&& pass,
             Floor floor = Floor::Beside) {
  double seconds = 0;
  double floorSeconds = 0;
  for (auto _ : state) {
    if (floor == Floor::Beside) {
      window.restore();
      floorSeconds += timed([&] { return benchFloorPass(window.hwnd(), window.hdc()); });
    }
    window.restore();
    const double passSeconds = timed(pass);
    seconds += passSeconds;
    state.SetIterationTime(passSeconds);
  }
  reportPixels(state, window.pixelCount(), seconds, floorSeconds);
}

}  // namespace bench
