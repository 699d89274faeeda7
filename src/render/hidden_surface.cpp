#include "render/hidden_surface.h"

#include <algorithm>

#include "arith/word16.h"
#include "frame/work_meter.h"
#include "render/level_memo.h"
#include "render/level_runs.h"
#include "render/plain_repeat.h"

namespace veldot {

namespace {
// The runs of the row being worked on.
LevelRuns theRuns;
}  // namespace

int16_t rayStepOf(int16_t level, int16_t levelCount, int16_t depthDivisor, int16_t width) {
  // Only a row with columns casts rays; the guard keeps the division defined for any width.
  if (width < 1) return 1;
  const int16_t rise = sub16(mul16(mul16(16, depthDivisor), levelCount), mul16(8, level));
  const int16_t step = div16(rise, width);
  // A step of 0 becomes 1. So does a negative one, which only cut products give: the ray must
  // climb for the test to end.
  return step < 1 ? int16_t{1} : step;
}

bool rayClear(const int16_t (&depthRow)[kRowCapacity], int16_t x, int16_t width, int16_t level,
              int16_t levelCount, int16_t rayStep) {
  const int16_t room = sub16(width, x);  // x and the columns right of it
  int16_t rayLevel = level;
  for (int16_t reach = 1; rayLevel < levelCount; ++reach) {
    countWorkStep();
    // A ray that reaches levelCount is above every level, so the comparisons this climb would
    // make cannot hide the column. Stopping first keeps the climb inside 16 bits.
    if (rayStep >= sub16(levelCount, rayLevel)) return true;
    rayLevel = add16(rayLevel, rayStep);
    if (reach <= x && depthRow[sub16(x, reach)] > rayLevel) return false;
    if (reach < room && depthRow[add16(x, reach)] > rayLevel) return false;
    // Past both ends of the row nothing is left to compare.
    if (reach >= x && reach >= sub16(room, 1)) return true;
  }
  return true;
}

void linkPair(int16_t (&links)[kRowCapacity], Pair pair) {
  const int16_t linked = links[pair.left];
  if (linked < pair.right) {
    links[linked] = pair.right;
    links[pair.left] = pair.right;
  } else {
    links[pair.right] = linked;
  }
}

namespace {

constexpr int32_t kShortRun = 16;

// Links the pairs of columns first .. end - 1 of a run, all at one separation and all clear.
// Their left partners are consecutive columns. Where none of those is linked yet, the usual case
// (in a run of one level every left partner serves one pair), each link step only names its
// right partner, and the run's steps come down to storing consecutive column numbers.
void linkClearRun(int16_t (&links)[kRowCapacity], int16_t first, int16_t end, int16_t separation,
                  int16_t width) {
  if (separation < 0) return;  // no column of the run has a pair
  const int32_t half = halfDown16(separation);
  // A column has a pair when its left partner is not left of column 0 and its right partner is
  // left of the row's end (see findPair).
  const int32_t from = std::max<int32_t>(first, half);
  const int32_t to = std::min<int32_t>(end, int32_t{width} - separation + half);
  const int32_t left = from - half;
  // Short runs (slopes) are quicker linked step by step than checked first.
  bool unlinked = to - from >= kShortRun;
  for (int32_t i = 0; unlinked && i < to - from; ++i) unlinked &= links[left + i] == left + i;
  for (int32_t i = 0; i < to - from; ++i) {
    if (unlinked) {
      links[left + i] = static_cast<int16_t>(left + i + separation);
    } else {
      linkPair(links,
               Pair{static_cast<int16_t>(left + i), static_cast<int16_t>(left + i + separation)});
    }
  }
}

}  // namespace

void hiddenSurfaceRow(const MethodCall& call, int16_t y) {
  RowStore& store = rowStore();
  COLORREF(&colors)[kRowCapacity] = store.methodColors;
  int16_t(&depthRow)[kRowCapacity] = store.depthRow;
  int16_t(&links)[kRowCapacity] = store.methodLinks;
  LevelRuns& runs = theRuns;
  const HDC hdc = call.frame.hdc();
  const int16_t width = call.frame.width();
  const int16_t strip = call.stripWidth;

  for (int16_t x = 0; x < width; ++x) links[x] = x;
  call.frame.readStrip(y, strip, colors);
  for (int16_t x = 0; x < strip; ++x) depthRow[x] = 0;
  plainRepeat(colors, strip, width);
  // The level changes only where the colour does, so only there is it looked up and a run can
  // start; the row's last colour and level stay in registers across the pixel calls.
  int32_t runCount = 0;
  uint64_t colour = uint64_t{1} << 32;  // no colour: the first depth column looks up its level
  int16_t level = -1;                   // no level: the first depth column starts a run
  for (int16_t x = strip; x < width; ++x) {
    const COLORREF read = readPixel(hdc, x, y);
    if (read != colour) {
      colour = read;
      const int16_t found = call.levelOf(read);
      if (found != level) {
        runs.start[runCount] = x;
        runs.level[runCount] = found;
        ++runCount;
        level = found;
      }
    }
    depthRow[x] = level;
  }
  runs.count = runCount;
  if (strip >= width) return;

  // The pairs, run by run, with the ray test of every column at once (see level_runs.h).
  LevelMemo separationAt([&call, strip](int16_t level) {
    return separationOf(level, strip, call.levelCount, call.depthDivisor);
  });
  LevelMemo rayStepAt([&call, width](int16_t level) {
    return rayStepOf(level, call.levelCount, call.depthDivisor, width);
  });
  int16_t leastStep = INT16_MAX;
  for (int32_t run = 0; run < runs.count; ++run) {
    leastStep = std::min(leastStep, rayStepAt(runs.level[run]));
  }
  runs.coneFromTheRight(width, leastStep);
  ConeHeight leftCone = kNoCone;
  for (int32_t run = 0; run < runs.count; ++run) {
    const int16_t level = runs.level[run];
    const int16_t separation = separationAt(level);
    const int16_t first = runs.start[run];
    const auto end = static_cast<int16_t>(runs.end(run, width));
    // The columns a cone may hide lie at the run's ends; between them the run is clear.
    const int32_t runWidth = end - first;
    const int32_t shadedLeft = shadedColumns(leftCone - level, leastStep, runWidth);
    const int32_t shadedRight = shadedColumns(runs.rightCone[run] - level, leastStep, runWidth);
    const auto clearFrom = static_cast<int16_t>(first + shadedLeft);
    const auto clearTo = static_cast<int16_t>(std::max<int32_t>(end - shadedRight, clearFrom));
    auto linkShaded = [&](int16_t from, int16_t to) {
      for (int16_t x = from; x < to; ++x) {
        Pair pair{};
        if (!findPair(x, separation, width, pair)) continue;
        // Hidden at the smallest step; a column with a larger step may still be clear.
        const int16_t rayStep = rayStepAt(level);
        if (rayStep == leastStep ||
            !rayClear(depthRow, x, width, level, call.levelCount, rayStep)) {
          continue;
        }
        linkPair(links, pair);
      }
    };
    linkShaded(first, clearFrom);
    linkClearRun(links, clearFrom, clearTo, separation, width);
    linkShaded(clearTo, end);
    leftCone = nextLeftCone(leftCone, level, end - first, leastStep);
  }

  // Links only point right, so each column copies from one already final; the strip keeps the
  // colours read from the window. An unlinked column names itself and copies its own colour.
  for (int16_t x = width; x > strip;) {
    --x;
    colors[x] = colors[links[x]];
  }
}

}  // namespace veldot
