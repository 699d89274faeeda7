#include "hidden_surfaces.h"

#include <algorithm>

#include "fixed_mix.h"

namespace veldot::host {

namespace {

// One eye's ray, walking outwards along the row: reach is the highest level of a column passed
// less 2 for every column since (every column passed drops the ray two levels), and the next
// column is hidden when reach is at or above its level; hider is the level of the column that
// gave reach its value. Below every level until a column is passed.
struct Ray {
  int reach = -1;
  int16_t hider = -1;
};

// Walks the ray over length columns at level; the number of them hidden, the first ones met.
// Their hider is the ray's before the call: while reach is above the level it only falls, and
// once it is not, the run itself gives it (at reach == level the column is hidden all the same).
int pass(Ray& ray, int16_t level, int length) {
  const int hidden = ray.reach >= level ? std::min(length, (ray.reach - level) / 2 + 1) : 0;
  if (ray.reach - 2 * (length - 1) <= level) {
    ray.reach = level - 2;
    ray.hider = level;
  } else {
    ray.reach -= 2 * length;
  }
  return hidden;
}

}  // namespace

void findHiddenRuns(std::vector<LevelRun>& runs) {
  Ray right;  // walks in from the right edge
  for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
    const int16_t hider = right.hider;
    run->hiddenFromRight = pass(right, run->level, run->length);
    run->rightHider = run->hiddenFromRight > 0 ? hider : int16_t{-1};
  }
  Ray left;
  for (LevelRun& run : runs) {
    const int16_t hider = left.hider;
    run.hiddenFromLeft = pass(left, run.level, run.length);
    run.leftHider = run.hiddenFromLeft > 0 ? hider : int16_t{-1};
  }
}

Occlusion findOcclusion(const int16_t* levels, int count) {
  std::vector<LevelRun> runs;
  levelRuns(levels, count, 1, runs);
  findHiddenRuns(runs);
  Occlusion found;
  const auto size = static_cast<std::size_t>(std::max(count, 0));
  found.occluderLevel.assign(size, -1);
  found.hiddenFromRight.assign(size, 0);
  for (const LevelRun& run : runs) {
    const auto begin = found.occluderLevel.begin() + run.begin;
    std::fill_n(begin, run.hiddenFromLeft, run.leftHider);
    // A point hidden from both eyes counts as hidden from the right.
    const int rightFrom = run.begin + run.length - run.hiddenFromRight;
    std::fill_n(found.occluderLevel.begin() + rightFrom, run.hiddenFromRight, run.rightHider);
    std::fill_n(found.hiddenFromRight.begin() + rightFrom, run.hiddenFromRight, uint8_t{1});
  }
  return found;
}

void hiddenLevelSpans(const std::vector<LevelRun>& runs, int16_t stripWidth, int row,
                      std::vector<LevelSpan>& spans) {
  spans.clear();
  const uint32_t rowSeed = fixedMix(static_cast<uint32_t>(row) * 0x9E3779B1u);
  uint32_t draw = 0;
  bool inRun = false;  // the column before was hidden from the right eye
  for (const LevelRun& run : runs) {
    const int end = run.begin + run.length;
    const int rightFrom = end - run.hiddenFromRight;
    const int leftTo = std::min(run.begin + run.hiddenFromLeft, rightFrom);
    if (leftTo > run.begin) spans.push_back({run.begin, leftTo - run.begin, stripWidth});
    if (rightFrom > leftTo) spans.push_back({leftTo, rightFrom - leftTo, run.level});
    if (run.hiddenFromRight > 0) {
      // A run of hidden columns gets one draw, however many runs of levels it crosses.
      if (!inRun || rightFrom > run.begin)
        draw = fixedMix(rowSeed ^ static_cast<uint32_t>(rightFrom));
      // In the nearer half between the point's own level and its hider's, both ends included:
      // within doit2's limits. A pair whose separation lies near the far plane's ties the wall's
      // columns to chains a strip's repeat away by the few columns the two separations differ,
      // and doit2 then merges neighbouring columns into one chain: thin nearer surfaces (60-pixel
      // text) came out streaked, a fifth of their pixels in one-colour runs of 8 or more.
      const int span = run.rightHider - run.level;
      const int nearerHalf = span - span / 2;
      const int level =
          run.level + span / 2 + static_cast<int>(draw % static_cast<uint32_t>(nearerHalf + 1));
      spans.push_back({rightFrom, run.hiddenFromRight, static_cast<int16_t>(level)});
    }
    inRun = run.hiddenFromRight > 0;
  }
}

void hideOccludedLevels(int16_t* levels, int count, int16_t stripWidth, int row) {
  std::vector<LevelRun> runs;
  levelRuns(levels, count, 1, runs);
  findHiddenRuns(runs);
  std::vector<LevelSpan> spans;
  hiddenLevelSpans(runs, stripWidth, row, spans);
  for (const LevelSpan& span : spans) std::fill_n(levels + span.begin, span.length, span.level);
}

}  // namespace veldot::host
