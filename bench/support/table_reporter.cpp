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
    const auto counter = run.counters.find("ns_px");
    if (counter == run.counters.end() || run.error_occurred) continue;
    const std::string name = run.run_name.str();
    if (nsPerPixel_.count(name) == 0) order_.push_back(name);
    nsPerPixel_[name] = counter->second.value;
    std::fprintf(stderr, "  %-44s %9.3f ns/px\n", name.c_str(), counter->second.value);
  }
}

void TableReporter::Finalize() {
  std::printf("%s\n", machine_.c_str());
  std::printf("%-44s %10s %9s %11s\n", "case", "ns/px", "x floor", "x 1500x1000");
  for (const std::string& name : order_) {
    const double ns = nsPerPixel_[name];
    std::printf("%-44s %10.3f", name.c_str(), ns);
    const auto floor = nsPerPixel_.find("floor/" + sizeOf(name));
    if (floor != nsPerPixel_.end() && floor->second > 0) {
      std::printf(" %9.2f", ns / floor->second);
    } else {
      std::printf(" %9s", "-");
    }
    const auto smallest = nsPerPixel_.find(atSmallest(name));
    if (smallest != nsPerPixel_.end() && smallest->first != name && smallest->second > 0) {
      std::printf(" %11.2f", ns / smallest->second);
    }
    std::printf("\n");
  }
}

}  // namespace bench
