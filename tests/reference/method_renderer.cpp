// RDSGEN as it stood before its hot paths were reworked, kept verbatim (in a namespace of its
// own) so the golden tests can hold the present renderer to exactly the same pixels, the same
// calls in the same order and the same row arrays on any arguments.
#include "reference/method_renderer.h"

#include <optional>

#include "arith/word16.h"
#include "frame/surface/row_frame.h"
#include "frame/surface/row_store.h"
#include "frame/work_meter.h"
#include "pattern/level_lookup.h"

namespace reference {

using namespace veldot;

namespace {

struct MethodCall {
  const RowFrame& frame;
  LevelLookup& levelOf;
  int16_t stripWidth;
  int16_t levelCount;
  int16_t depthDivisor;
  int16_t depthStep;
};

inline constexpr int16_t kNoSeparation = -1;

struct Pair {
  int16_t left;
  int16_t right;
};

int16_t scaledShift(int16_t level, int16_t depthStep, int16_t levelCount) {
  // With no levels every column is at the far plane: no shift, and no division by the count.
  if (levelCount < 1) return 0;
  return div16(mul16(level, depthStep), levelCount);
}

void scaledShiftRow(const MethodCall& call, int16_t y) {
  COLORREF(&colors)[kRowCapacity] = rowStore().methodColors;
  const HDC hdc = call.frame.hdc();
  const int16_t width = call.frame.width();
  const int16_t strip = call.stripWidth;

  // Sources never move left within a row. Starting at 0 also rejects a source that a product
  // cut to 16 bits puts left of column 0.
  int16_t lastAccepted = 0;
  for (int16_t x = call.frame.readStrip(y, strip, colors); x < width; ++x) {
    const int16_t repeat = sub16(x, strip);
    colors[x] = colors[repeat];
    const int16_t level = call.levelOf(readPixel(hdc, x, y));
    const int16_t source = add16(scaledShift(level, call.depthStep, call.levelCount), repeat);
    if (source >= lastAccepted) {
      colors[x] = colors[source];
      lastAccepted = source;
    }
  }
}

int16_t separationOf(int16_t level, int16_t stripWidth, int16_t levelCount, int16_t depthDivisor) {
  const int16_t dn = mul16(depthDivisor, levelCount);
  const int16_t numerator = mul16(sub16(dn, level), mul16(2, stripWidth));
  const int16_t twoDn = mul16(mul16(2, depthDivisor), levelCount);
  const int16_t divisor = sub16(twoDn, level);
  // Only products cut to 16 bits give a zero divisor; such a level pairs nothing.
  if (divisor == 0) return kNoSeparation;
  return div16(numerator, divisor);
}

std::optional<Pair> pairAround(int16_t x, int16_t separation, int16_t width) {
  // A negative separation, which only cut products give, would put the right partner left of
  // the left one: such a column constrains nothing. For the others rounding the half down and
  // truncating it agree, so methods 2 and 3 share this.
  if (separation < 0) return std::nullopt;
  const int16_t left = sub16(x, halfDown16(separation));
  // Measured from the left partner, so that a right partner past column 32767 counts as outside
  // the row instead of wrapping round to a negative column.
  if (left < 0 || separation >= sub16(width, left)) return std::nullopt;
  return Pair{left, add16(left, separation)};
}

void symmetricSeparationRow(const MethodCall& call, int16_t y) {
  COLORREF(&colors)[kRowCapacity] = rowStore().methodColors;
  const HDC hdc = call.frame.hdc();
  const int16_t width = call.frame.width();
  const int16_t strip = call.stripWidth;

  call.frame.readStrip(y, strip, colors);
  for (int16_t x = strip; x < width; ++x) colors[x] = colors[sub16(x, strip)];

  // The strip columns are read again here, for their levels: a strip dot in a level colour
  // pairs like a depth pixel.
  int16_t lastAccepted = 0;
  for (int16_t x = 0; x < width; ++x) {
    const int16_t level = call.levelOf(readPixel(hdc, x, y));
    const int16_t separation = separationOf(level, strip, call.levelCount, call.depthDivisor);
    const std::optional<Pair> pair = pairAround(x, separation, width);
    if (pair && pair->left >= lastAccepted) {
      colors[pair->right] = colors[pair->left];
      lastAccepted = pair->left;
    }
  }
}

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

int16_t depthStepOf(int16_t stripWidth, int16_t depthDivisor) {
  // A zero divisor gives no depth step rather than a division by zero: method 1 then shifts
  // nothing and repeats the strip plainly.
  if (depthDivisor == 0) return 0;
  return div16(stripWidth, depthDivisor);
}

}  // namespace

int16_t renderMethods(HWND hwnd, HDC hdc, const COLORREF* levelColors, int16_t stripWidth,
                      int16_t levelCount, int16_t method, int16_t depthDivisor) {
  const RowFrame frame(hwnd, hdc);
  // A negative strip width counts as no strip, so every column range starts at column 0 and
  // every index into the row arrays stays non-negative.
  const int16_t strip = stripWidth < 0 ? int16_t{0} : stripWidth;
  LevelLookup levelOf(levelColors, levelCount);
  const int16_t depthStep = depthStepOf(strip, depthDivisor);
  const MethodCall call{frame, levelOf, strip, levelCount, depthDivisor, depthStep};
  const COLORREF(&colors)[kRowCapacity] = rowStore().methodColors;

  return frame.forEachRow([&](int16_t y) {
    switch (method) {
      case 1:
        scaledShiftRow(call, y);
        break;
      case 2:
        symmetricSeparationRow(call, y);
        break;
      case 3:
        hiddenSurfaceRow(call, y);
        break;
      default:  // no block: the row is painted from the last row any method left behind
        break;
    }
    for (int16_t x = 0; x < frame.width(); ++x) writePixel(frame.hdc(), x, y, colors[x]);
  });
}

}  // namespace reference
