#include "hidden_surfaces.h"

#include <algorithm>

#include "fixed_mix.h"

namespace veldot::host {

namespace {

// One walk outwards in the direction step (+1: from the left edge): reach is the highest level of
// a column t behind, less 2t, over every t >= 1, and a point is hidden when reach is at or above
// its level; every column passed drops two levels a step, so one running value does. occluder
// keeps the level of the column that gave reach its value.
void walk(const int16_t* levels, int count, int step, std::vector<int16_t>& occluderLevel) {
  constexpr int kNothing = -(1 << 20);
  int reach = kNothing;
  int occluder = -1;
  for (int i = 0; i < count; ++i) {
    const int x = step > 0 ? i : count - 1 - i;
    const auto at = static_cast<std::size_t>(x);
    if (reach >= levels[x] && occluderLevel[at] < 0)
      occluderLevel[at] = static_cast<int16_t>(occluder);
    if (levels[x] >= reach) occluder = levels[x];
    reach = std::max(reach, static_cast<int>(levels[x])) - 2;
  }
}

}  // namespace

Occlusion findOcclusion(const int16_t* levels, int count) {
  Occlusion found;
  const auto size = static_cast<std::size_t>(std::max(count, 0));
  found.occluderLevel.assign(size, -1);
  // The right eye first, so a point hidden from both eyes counts as hidden from the right.
  walk(levels, count, -1, found.occluderLevel);
  found.hiddenFromRight.resize(size);
  for (std::size_t x = 0; x < size; ++x)
    found.hiddenFromRight[x] = found.occluderLevel[x] >= 0 ? 1 : 0;
  walk(levels, count, +1, found.occluderLevel);
  return found;
}

void hideOccludedLevels(int16_t* levels, int count, int16_t stripWidth, int row) {
  const Occlusion found = findOcclusion(levels, count);
  const uint32_t rowSeed = fixedMix(static_cast<uint32_t>(row) * 0x9E3779B1u);
  uint32_t draw = 0;
  bool inRun = false;
  for (int x = 0; x < count; ++x) {
    const auto at = static_cast<std::size_t>(x);
    if (found.occluderLevel[at] < 0 || !found.hiddenFromRight[at]) {
      inRun = false;
      if (found.occluderLevel[at] >= 0) levels[x] = stripWidth;
      continue;
    }
    if (!inRun) draw = fixedMix(rowSeed ^ static_cast<uint32_t>(x));
    inRun = true;
    // Between the point's own level and its hider's, both included: within doit2's limits.
    const int span = found.occluderLevel[at] - levels[x];
    levels[x] =
        static_cast<int16_t>(levels[x] + static_cast<int>(draw % static_cast<uint32_t>(span + 1)));
  }
}

}  // namespace veldot::host
