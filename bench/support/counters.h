// What every case reports: pixels per second, pixels per iteration ("px"), nanoseconds per pixel
// ("ns_px") and, for a case
// measured beside the floor, the floor's nanoseconds per pixel ("floor_ns_px") and the ratio of
// the two ("x_floor"). The table is made of these.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace bench {

// seconds: the case's time over all iterations; floorSeconds: the floor's beside it, or 0.
inline void reportPixels(benchmark::State& state, int64_t pixelsPerIteration, double seconds,
                         double floorSeconds = 0) {
  const auto pixels = static_cast<double>(state.iterations() * pixelsPerIteration);
  state.SetItemsProcessed(state.iterations() * pixelsPerIteration);
  if (pixels <= 0) return;
  state.counters["ns_px"] = seconds * 1e9 / pixels;
  state.counters["px"] = static_cast<double>(pixelsPerIteration);
  if (floorSeconds > 0) {
    state.counters["floor_ns_px"] = floorSeconds * 1e9 / pixels;
    state.counters["x_floor"] = seconds / floorSeconds;
  }
}

}  // namespace bench
