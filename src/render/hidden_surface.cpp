#include "render/hidden_surface.h"

#include "arith/word16.h"
#include "frame/work_meter.h"

namespace veldot {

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

void hiddenSurfaceRow(const MethodCall& call, int16_t y) {
  RowStore& store = rowStore();
  COLORREF(&colors)[kRowCapacity] = store.methodColors;
  int16_t(&depthRow)[kRowCapacity] = store.depthRow;
  int16_t(&links)[kRowCapacity] = store.methodLinks;
  const HDC hdc = call.frame.hdc();
  const int16_t width = call.frame.width();
  const int16_t strip = call.stripWidth;

  for (int16_t x = 0; x < width; ++x) links[x] = x;
  call.frame.readStrip(y, strip, colors);
  for (int16_t x = 0; x < strip; ++x) depthRow[x] = 0;
  for (int16_t x = strip; x < width; ++x) {
    colors[x] = colors[sub16(x, strip)];
    depthRow[x] = call.levelOf(readPixel(hdc, x, y));
  }

  for (int16_t x = strip; x < width; ++x) {
    const int16_t level = depthRow[x];
    const int16_t separation = separationOf(level, strip, call.levelCount, call.depthDivisor);
    const std::optional<Pair> pair = pairAround(x, separation, width);
    if (!pair) continue;
    const int16_t rayStep = rayStepOf(level, call.levelCount, call.depthDivisor, width);
    if (!rayClear(depthRow, x, width, level, call.levelCount, rayStep)) continue;
    linkPair(links, *pair);
  }

  // Links only point right, so each column copies from one already final; the strip keeps the
  // colours read from the window.
  for (int16_t x = width; x > strip;) {
    --x;
    if (links[x] != x) colors[x] = colors[links[x]];
  }
}

}  // namespace veldot
