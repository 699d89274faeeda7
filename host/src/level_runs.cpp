#include "level_runs.h"

#include <cstring>
#include <utility>

#include "depth_levels.h"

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

namespace {

uint64_t packedBits(const Rgba16& pixel) {
  uint64_t bits;
  std::memcpy(&bits, &pixel, sizeof bits);
  return bits;
}

}  // namespace

std::vector<LevelRun>& LevelRunFinder::find(const Rgba16* pixels, int count, int levelCount,
                                            bool invert, int factor) {
  runs_.clear();
  if (count <= 0) return runs_;
  if (starts_.size() < static_cast<std::size_t>(count) + 1)
    starts_.resize(static_cast<std::size_t>(count) + 1);
  // The runs of one pixel value, found as the runs of levels are; then neighbouring runs whose
  // values fall into one level are joined.
  int* starts = starts_.data();
  int found = 1;
  starts[0] = 0;
  uint64_t last = packedBits(pixels[0]);
  for (int x = 1; x < count; ++x) {
    const uint64_t bits = packedBits(pixels[x]);
    starts[found] = x;
    found += bits != last ? 1 : 0;
    last = bits;
  }
  starts[found] = count;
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
