// Times a piece of work by the CPU time of the calling thread, which the other work on a shared
// machine disturbs less than the wall clock; and the wall clock itself.
#pragma once

#include <benchmark/benchmark.h>

#include <ctime>

namespace bench {

inline double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The wall clock, for work that waits (on the disk, on another process).
inline double wallSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

template <typename Work>
double timed(Work&& work) {
  const double start = threadSeconds();
  benchmark::DoNotOptimize(work());
  benchmark::ClobberMemory();
  return threadSeconds() - start;
}

}  // namespace bench
