/*
 * Collects the counters of each finished case and prints them as one table at the end.
 * ReportContext() stores the machine line, ReportRuns() files a row under each case name and shows
 * progress on stderr, and Finalize() writes the table and the summaries to stdout. Rows are looked
 * up by name, so the size and job count inside a case name decide what it is compared with.
 */
#include "support/table_reporter.h"

#include <cstdio>
#include <regex>
#include <thread>

namespace bench {

namespace {

const std::regex kSize("[0-9]+x[0-9]+");
const char* const kSmallest = "1500x1000";

std::string sizeOf(const std::string& name) {
  std::smatch match;
  // A name without a size is treated as measured at the smallest one.
  return std::regex_search(name, match, kSize) ? match.str() : kSmallest;
}

std::string atSmallest(const std::string& name) {
  return std::regex_replace(name, kSize, kSmallest);
}

double counter(const benchmark::BenchmarkReporter::Run& run, const char* name) {
  const auto found = run.counters.find(name);
  // A missing counter reads as 0, which the printing code takes as not measured.
  return found == run.counters.end() ? 0 : found->second.value;
}

}  // namespace

bool TableReporter::ReportContext(const Context& context) {
  char line[160];
  std::snprintf(line, sizeof line, "machine: %u hardware threads at %.0f MHz; compiler: gcc %s",
                std::thread::hardware_concurrency(), context.cpu_info.cycles_per_second / 1e6,
                __VERSION__);
  machine_ = line;
  std::fprintf(stderr, "%s\n", line);
  // True lets the benchmarks go ahead.
  return true;
}

void TableReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    // A repeated case is reported by its median alone.
    if (run.run_type == Run::RT_Aggregate ? run.aggregate_name != "median" : run.repetitions > 1) {
      // With three repetitions this skips the three single runs, the mean and the deviation; an
      // unrepeated run passes.
      continue;
    }
    if (run.error_occurred || run.counters.count("ns_px") == 0) continue;
    const std::string name = run.run_name.str();
    // Remembers the order of first appearance, in which Finalize() prints; a later result of the
    // same name replaces the row's values.
    if (rows_.count(name) == 0) order_.push_back(name);
    Row& row = rows_[name];
    row.nsPerPixel = counter(run, "ns_px");
    row.floorNsPerPixel = counter(run, "floor_ns_px");
    row.timesFloor = counter(run, "x_floor");
    row.pixels = counter(run, "px");
    row.peakMebibytes = counter(run, "peak_mib");
    std::fprintf(stderr, "  %-44s %9.3f ns/px\n", name.c_str(), row.nsPerPixel);
  }
}

TableReporter::Row TableReporter::completed(const std::string& name) const {
  // at() throws for an unknown name, so callers pass only names already in rows_.
  Row row = rows_.at(name);
  // A floor measured beside the case wins over the separate floor case of the same size.
  if (row.floorNsPerPixel > 0) return row;
  const auto floor = rows_.find("floor/" + sizeOf(name));
  if (floor != rows_.end() && floor->second.nsPerPixel > 0) {
    row.floorNsPerPixel = floor->second.nsPerPixel;
    row.timesFloor = row.nsPerPixel / row.floorNsPerPixel;
  }
  return row;
}

void TableReporter::Finalize() {
  std::printf("%s\n", machine_.c_str());
  std::printf("%-44s %10s %9s %8s %9s %9s\n", "case", "ns/px", "floor", "x floor", "x growth",
              "peak MiB");
  for (const std::string& name : order_) {
    const Row row = completed(name);
    std::printf("%-44s %10.3f", name.c_str(), row.nsPerPixel);
    if (row.floorNsPerPixel > 0) {
      std::printf(" %9.3f %8.2f", row.floorNsPerPixel, row.timesFloor);
    } else {
      std::printf(" %9s %8s", "-", "-");
    }
    const std::string smallest = atSmallest(name);
    // The count is tested before completed() is called, which would throw for a missing row.
    const bool growth = smallest != name && rows_.count(smallest) != 0 &&
                        completed(smallest).timesFloor > 0 && row.timesFloor > 0;
    if (growth) {
      // How much the cost relative to the floor grows with size: 3.0 here against 2.0 at the
      // smallest size prints 1.50.
      std::printf(" %9.2f", row.timesFloor / completed(smallest).timesFloor);
    } else if (row.peakMebibytes > 0) {
      // Fills the empty growth column so that the memory figure stays under its heading.
      std::printf(" %9s", "");
    }
    if (row.peakMebibytes > 0) std::printf(" %9.1f", row.peakMebibytes);
    std::printf("\n");
  }
  printCommandSummary();
}

double TableReporter::milliseconds(const std::string& name) const {
  const auto found = rows_.find(name);
  // Time of one iteration: 2 ns/px over 1,500,000 pixels is 3 ms. An unknown case gives 0.
  return found == rows_.end() ? 0.0 : found->second.nsPerPixel * found->second.pixels * 1e-6;
}

void TableReporter::printCommandSummary() const {
  for (const std::string& name : order_) {
    // rfind with position 0 tests for a prefix.
    if (name.rfind("command/render/", 0) != 0) continue;
    const std::string size = sizeOf(name);
    const double read = milliseconds("command/read/" + size);
    const double render = milliseconds(name);
    const double write = milliseconds("command/write/" + size);
    std::printf("command %s: read %.1f ms + write %.1f ms = %.2f x render %.1f ms\n", size.c_str(),
                read, write, render > 0 ? (read + write) / render : 0.0, render);
  }
  // Each process case on one job beside the same case on the most jobs measured.
  const std::regex oneJob("command/process/(.*)/j1");
  for (const std::string& name : order_) {
    std::smatch match;
    if (!std::regex_match(name, match, oneJob)) continue;
    // For command/process/3000x2000/j1 the prefix ends in "/j", so what follows it in another name
    // is that case's job count. Each other count found gets its own line.
    const std::string prefix = "command/process/" + match.str(1) + "/j";
    for (const std::string& other : order_) {
      if (other == name || other.rfind(prefix, 0) != 0) continue;
      const double one = milliseconds(name);
      const double all = milliseconds(other);
      // A ratio above 1 means the extra jobs made the process faster; 0.0 stands in when there is
      // no time to divide by.
      std::printf("process %s: 1 job %.1f ms, %s jobs %.1f ms: %.2f x\n", match.str(1).c_str(), one,
                  other.substr(prefix.size()).c_str(), all, all > 0 ? one / all : 0.0);
    }
  }
}

}  // namespace bench
