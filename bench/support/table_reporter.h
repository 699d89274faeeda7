// Collects every case's counters (the median when the cases are repeated) and, at the end,
// prints one table: each case, its ns per pixel, the floor's ns per pixel measured beside it
// (for cases without one, the floor case of the same window size), the ratio of the two, and how
// that ratio compares with the same case on the smallest window.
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
  struct Row {
    double nsPerPixel = 0;
    double floorNsPerPixel = 0;  // 0: no floor measured beside the case
    double timesFloor = 0;
    double pixels = 0;         // per iteration
    double peakMebibytes = 0;  // 0: not measured
  };
  // The row with its floor and ratio filled in from the floor cases where it had none.
  Row completed(const std::string& name) const;
  // For each command size: reading and writing against rendering; for each process case, its
  // time on one job and on all, and the speed-up.
  void printCommandSummary() const;
  double milliseconds(const std::string& name) const;

  std::string machine_;
  std::vector<std::string> order_;
  std::map<std::string, Row> rows_;
};

}  // namespace bench
