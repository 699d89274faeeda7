// The hidden-surface test for a whole row at once, worked out over the row's runs of one level.
//
// With every level of a row below levelCount, the ray test of column x at level z with step s
// comes down to this: some other column j stands above the ray, depth[j] > z + |j - x| * s (a
// column above the ray is below levelCount, so the ray had not reached levelCount there). That
// is, the highest "cone" depth[j] - |j - x| * s over x lies above z. Columns of x's own run (all
// at z) and strip columns (level 0) never stand above the ray, so only the other runs count,
// and from each side the nearest column of the run beside x's run bounds them: over a run the
// cone from the left falls by s per column, and the cone from the right rises by s.
//
// The cone height only falls as the step grows, so the heights for the smallest step of a row
// clear every column whose height they leave at or below its level, whatever its own step.
#pragma once

#include <algorithm>
#include <cstdint>

#include "frame/surface/row_store.h"

namespace veldot {

// A cone height. Below 0 it hides nothing, and every such height is kept as kNoCone; the others
// are at most 32766, and a run's width times a step stays below 2^30, so all fits in 32 bits.
using ConeHeight = int32_t;
inline constexpr ConeHeight kNoCone = -1;

// The height, over the first column of a run, of the cone of everything left of that run; from
// the height over the run before it (of runWidth columns at runLevel).
inline ConeHeight nextLeftCone(ConeHeight coneBefore, int16_t runLevel, int32_t runWidth,
                               int16_t step) {
  const ConeHeight fromRun = ConeHeight{runLevel} - step;
  const ConeHeight fromFarther = coneBefore - runWidth * ConeHeight{step};
  return std::max({fromRun, fromFarther, kNoCone});
}

// How many columns at the near end of a run of runWidth columns at some level a cone of this
// height over that level (excess: the height less the level) may hide: those within
// ceil(excess / step) columns of it, at most runWidth.
inline int32_t shadedColumns(ConeHeight excess, int16_t step, int32_t runWidth) {
  if (excess <= 0) return 0;
  return std::min<int32_t>((excess + step - 1) / step, runWidth);
}

// The depth columns of one row as runs of one level: run k covers columns start[k] up to
// start[k + 1] - 1 (the last run up to the row's end) at level[k].
struct LevelRuns {
  int16_t start[kRowCapacity];
  int16_t level[kRowCapacity];
  // Over the last column of run k, the height of the cone of everything right of the run.
  ConeHeight rightCone[kRowCapacity];
  int32_t count;

  int32_t end(int32_t run, int16_t width) const { return run + 1 < count ? start[run + 1] : width; }

  // Fills rightCone for the row's smallest step, from the right.
  void coneFromTheRight(int16_t width, int16_t step) {
    if (count == 0) return;
    rightCone[count - 1] = kNoCone;
    for (int32_t run = count - 2; run >= 0; --run) {
      // The run right of this one, seen from this one's last column, is a run "before" it.
      rightCone[run] = nextLeftCone(rightCone[run + 1], level[run + 1],
                                    end(run + 1, width) - start[run + 1], step);
    }
  }
};

}  // namespace veldot
