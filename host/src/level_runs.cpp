#include "level_runs.h"

#include <utility>

namespace veldot::host {

std::vector<LevelRun>& LevelRunFinder::find(const int16_t* levels, int count, int factor) {
  runs_.clear();
  if (count <= 0) return runs_;
  // Where each run starts, without a branch a column: short runs (slopes) change level at
  // random, which a branch would mispredict every run. Every column is written as a candidate
  // start and kept only where the level changes.
  if (starts_.size() < static_cast<std::size_t>(count) + 1)
    starts_.resize(static_cast<std::size_t>(count) + 1);
  int* starts = starts_.data();
  int found = 1;
  starts[0] = 0;
  for (int x = 1; x < count; ++x) {
    starts[found] = x;
    found += levels[x] != levels[x - 1] ? 1 : 0;
  }
  starts[found] = count;
  runs_.resize(static_cast<std::size_t>(found));
  for (int i = 0; i < found; ++i) {
    runs_[static_cast<std::size_t>(i)] =
        LevelRun{starts[i] * factor, (starts[i + 1] - starts[i]) * factor, levels[starts[i]]};
  }
  return runs_;
}

void levelRuns(const int16_t* levels, int count, int factor, std::vector<LevelRun>& runs) {
  LevelRunFinder finder;
  runs = std::move(finder.find(levels, count, factor));
}

}  // namespace veldot::host
