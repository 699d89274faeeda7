#include "level_runs.h"

#include <utility>

#include "depth_levels.h"

namespace veldot::host {

namespace {

// Where each run of count columns starts, into starts (grown as it must be), and starts[runs] =
// count; differs(x) tells whether column x starts a run (x >= 1). Without a branch a column:
// short runs (slopes) change level at random, which a branch would mispredict every run. Every
// column is written as a candidate start and kept only where it differs. The number of runs.
template <typename Differs>
int findStarts(int count, std::vector<int>& starts, Differs&& differs) {
  if (starts.size() < static_cast<std::size_t>(count) + 1)
    starts.resize(static_cast<std::size_t>(count) + 1);
  int* at = starts.data();
  int found = 1;
  at[0] = 0;
  for (int x = 1; x < count; ++x) {
    at[found] = x;
    found += differs(x) ? 1 : 0;
  }
  at[found] = count;
  return found;
}

}  // namespace

std::vector<LevelRun>& LevelRunFinder::find(const int16_t* levels, int count, int factor) {
  runs_.clear();
  if (count <= 0) return runs_;
  const int found = findStarts(count, starts_, [&](int x) { return levels[x] != levels[x - 1]; });
  const int* starts = starts_.data();
  runs_.resize(static_cast<std::size_t>(found));
  for (int i = 0; i < found; ++i) {
    runs_[static_cast<std::size_t>(i)] =
        LevelRun{starts[i] * factor, (starts[i + 1] - starts[i]) * factor, levels[starts[i]]};
  }
  return runs_;
}

std::vector<LevelRun>& LevelRunFinder::find(const Rgba16* pixels, int count, int levelCount,
                                            bool invert, int factor) {
  runs_.clear();
  if (count <= 0) return runs_;
  // The runs of one pixel value, found as the runs of levels are; then neighbouring runs whose
  // values fall into one level are joined.
  const int found = findStarts(
      count, starts_, [&](int x) { return packedBits(pixels[x]) != packedBits(pixels[x - 1]); });
  const int* starts = starts_.data();
  const auto levels = static_cast<uint32_t>(levelCount);
  for (int i = 0; i < found; ++i) {
    const auto level = static_cast<int16_t>(nearnessOf(pixels[starts[i]], invert) * levels >> 16);
    const int length = (starts[i + 1] - starts[i]) * factor;
    if (!runs_.empty() && runs_.back().level == level) {
      runs_.back().length += length;
    } else {
      runs_.push_back(LevelRun{starts[i] * factor, length, level});
    }
  }
  return runs_;
}

void levelRuns(const int16_t* levels, int count, int factor, std::vector<LevelRun>& runs) {
  LevelRunFinder finder;
  runs = std::move(finder.find(levels, count, factor));
}

}  // namespace veldot::host
