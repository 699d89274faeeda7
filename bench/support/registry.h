// Registers one case under its table name, timed by the case itself (runPass, timed); the families
// of cases register themselves in the order the table shows them.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace bench {

inline void registerCase(const std::string& name, std::function<void(benchmark::State&)> body) {
  benchmark::RegisterBenchmark(name.c_str(), [body](benchmark::State& state) {
    body(state);
  })->Unit(benchmark::kMillisecond);
}

void registerFloorBenchmarks();
void registerPatternBenchmarks();
void registerRendererBenchmarks();
void registerCommandBenchmarks();
void registerDepthSourceBenchmarks();

}  // namespace bench
