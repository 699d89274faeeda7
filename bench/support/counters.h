// The counters every case reports: pixels per second, and nanoseconds per pixel ("ns_px"), which
// the table is made of.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace bench {

inline void reportPixels(benchmark::State& state, int64_t pixelsPerIteration) {
  state.SetItemsProcessed(state.iterations() * pixelsPerIteration);
  // Giga-pixels per second, inverted: nanoseconds per pixel.
  state.counters["ns_px"] = benchmark::Counter(
      static_cast<double>(pixelsPerIteration) / 1e9,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace bench
