// Collects every case's nanoseconds per pixel (the median when the cases are repeated) and, at
// the end, prints one table: each case, its ns per pixel, its ratio to the floor of the same
// window size measured in the same run, and its ratio to the same case at the smallest size.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class TableReporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context& context) override;
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  std::string machine_;
  std::vector<std::string> order_;
  std::map<std::string, double> nsPerPixel_;
};

}  // namespace bench
