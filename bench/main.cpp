// The benchmark suite. Prints the table of every case against the floor at the end; pass
// --benchmark_filter=REGEX to run some of the cases.
#include <benchmark/benchmark.h>

#include "support/registry.h"
#include "support/table_reporter.h"

int main(int argc, char** argv) {
  bench::registerFloorBenchmarks();
  bench::registerPatternBenchmarks();
  bench::registerRendererBenchmarks();
  bench::registerCommandBenchmarks();
  bench::registerDepthSourceBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::TableReporter table;
  benchmark::RunSpecifiedBenchmarks(&table);
  benchmark::Shutdown();
  return 0;
}
