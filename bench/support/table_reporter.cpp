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
  return std::regex_search(name, match, kSize) ? match.str() : kSmallest;
}

std::string atSmallest(const std::string& name) {
  return std::regex_replace(name, kSize, kSmallest);
}

double counter(const benchmark::BenchmarkReporter::Run& run, const char* name) {
  const auto found = run.counters.find(name);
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
  return true;
}

void TableReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    // A repeated case is reported by its median alone.
    if (run.run_type == Run::RT_Aggregate ? run.aggregate_name != "median" : run.repetitions > 1) {
      continue;
    }
    if (run.error_occurred || run.counters.count("ns_px") == 0) continue;
    const std::string name = run.run_name.str();
    if (rows_.count(name) == 0) order_.push_back(name);
    Row& row = rows_[name];
    row.nsPerPixel = counter(run, "ns_px");
    row.floorNsPerPixel = counter(run, "floor_ns_px");
    row.timesFloor = counter(run, "x_floor");
    row.pixels = counter(run, "px");
    row.peakMiB = counter(run, "peak_mib");
    std::fprintf(stderr, "  %-44s %9.3f ns/px\n", name.c_str(), row.nsPerPixel);
  }
}

TableReporter::Row TableReporter::completed(const std::string& name) const {
  Row row = rows_.at(name);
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
  std::printf("%-44s %10s %9s %8s %9s\n", "case", "ns/px", "floor", "x floor", "x growth");
  for (const std::string& name : order_) {
    const Row row = completed(name);
    std::printf("%-44s %10.3f", name.c_str(), row.nsPerPixel);
    if (row.floorNsPerPixel > 0) {
      std::printf(" %9.3f %8.2f", row.floorNsPerPixel, row.timesFloor);
    } else {
      std::printf(" %9s %8s", "-", "-");
    }
    const std::string smallest = atSmallest(name);
    if (smallest != name && rows_.count(smallest) != 0) {
      const Row base = completed(smallest);
      if (base.timesFloor > 0 && row.timesFloor > 0) {
        std::printf(" %9.2f", row.timesFloor / base.timesFloor);
      }
    }
    std::printf("\n");
  }
  printCommandSummary();
}

void TableReporter::printCommandSummary() const {
  for (const std::string& name : order_) {
    if (name.rfind("command/process/", 0) != 0) continue;
    const std::string size = sizeOf(name);
    const auto milliseconds = [this](const std::string& step) {
      const auto found = rows_.find(step);
      return found == rows_.end() ? 0.0 : found->second.nsPerPixel * found->second.pixels * 1e-6;
    };
    std::printf("command %s:", size.c_str());
    const double render = milliseconds("command/render/" + size);
    if (render > 0) {
      const double read = milliseconds("command/read/" + size);
      const double write = milliseconds("command/write/" + size);
      std::printf(" read %.1f ms + write %.1f ms = %.2f x render %.1f ms;", read, write,
                  (read + write) / render, render);
    }
    std::printf(" process %.1f ms, peak %.0f MiB\n", milliseconds(name), rows_.at(name).peakMiB);
  }
}

}  // namespace bench
