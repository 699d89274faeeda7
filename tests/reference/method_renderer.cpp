// RDSGEN as its rules read: for each row, the block of the method asked for builds the row in
// methodColors, and the output pass writes it. Arithmetic is done in 32 bits and cut to a 16-bit
// word wherever the renderer's words would be cut. Beyond the renderer's limits it follows the
// choices the library documents: a negative strip counts as none, a zero divisor gives no depth
// step and a zero quotient's divisor no pair, a negative separation pairs nothing, a ray step
// below 1 is 1, and with no levels nothing shifts.
#include "reference/method_renderer.h"

#include "arith/word16.h"
#include "frame/surface/row_store.h"
#include "veldot_platform.h"

namespace reference {

namespace {

using veldot::cut16;

// The first entry that holds the colour, or level 0.
int16_t levelOf(COLORREF color, const COLORREF* levelColors, int16_t levelCount) {
  for (int16_t level = 0; level < levelCount; ++level) {
    if (levelColors[level] == color) return level;
  }
  return 0;
}

struct Call {
  HDC hdc;
  const COLORREF* levelColors;
  int16_t width;
  int16_t strip;  // 0 for a negative strip width
  int16_t levelCount;
  int16_t depthDivisor;
  int16_t depthStep;
};

int16_t levelAt(const Call& call, int16_t x, int16_t y) {
  return levelOf(GetPixel(call.hdc, x, y), call.levelColors, call.levelCount);
}

// Method 1: each depth column copies the plain repeat, then, when its source has not moved left
// of one already used, the column (level x depthStep) / levelCount right of the repeat.
void scaledShift(const Call& call, int16_t y, COLORREF* colors) {
  for (int16_t x = 0; x < call.strip; ++x) colors[x] = GetPixel(call.hdc, x, y);
  int16_t lastAccepted = 0;
  for (int16_t x = call.strip; x < call.width; ++x) {
    const int16_t repeat = cut16(x - call.strip);
    colors[x] = colors[repeat];
    const int16_t level = levelAt(call, x, y);
    const int16_t shift =
        call.levelCount < 1 ? 0 : cut16(cut16(level * call.depthStep) / call.levelCount);
    const int16_t source = cut16(shift + repeat);
    if (source >= lastAccepted) {
      colors[x] = colors[source];
      lastAccepted = source;
    }
  }
}

// (2b x (dn - z)) / (2dn - z), each product cut to a word; -1 (no pair) for a zero divisor.
int16_t separationOf(const Call& call, int16_t level) {
  const int d = call.depthDivisor;
  const int n = call.levelCount;
  const int16_t numerator = cut16(cut16(cut16(d * n) - level) * cut16(2 * call.strip));
  const int16_t divisor = cut16(cut16(cut16(2 * d) * n) - level);
  if (divisor == 0) return -1;
  return cut16(numerator / divisor);
}

struct Pair {
  bool inside;  // a separation of 0 or more, both partners in the row
  int16_t left;
  int16_t right;
};

Pair pairAround(const Call& call, int16_t x, int16_t separation) {
  if (separation < 0) return Pair{false, 0, 0};
  const int left = x - separation / 2;
  const int right = left + separation;
  return Pair{left >= 0 && right < call.width, static_cast<int16_t>(left),
              static_cast<int16_t>(right)};
}

// Method 2: every column, the strip's included, copies its left partner's colour to its right
// partner, as long as the left partners keep moving right.
void symmetricSeparation(const Call& call, int16_t y, COLORREF* colors) {
  for (int16_t x = 0; x < call.strip; ++x) colors[x] = GetPixel(call.hdc, x, y);
  for (int16_t x = call.strip; x < call.width; ++x) colors[x] = colors[x - call.strip];
  int16_t lastAccepted = 0;
  for (int16_t x = 0; x < call.width; ++x) {
    const Pair pair = pairAround(call, x, separationOf(call, levelAt(call, x, y)));
    if (pair.inside && pair.left >= lastAccepted) {
      colors[pair.right] = colors[pair.left];
      lastAccepted = pair.left;
    }
  }
}

// A ray from column x climbs rayStep levels a column on both sides until it rises past the
// nearest level; a neighbour strictly above it hides the column from one eye.
bool visible(const Call& call, const int16_t* depthRow, int16_t x, int16_t level) {
  const int rise = cut16(cut16(cut16(16 * call.depthDivisor) * call.levelCount) - cut16(8 * level));
  int rayStep = call.width < 1 ? 1 : cut16(rise / call.width);
  if (rayStep < 1) rayStep = 1;
  int rayLevel = level;
  for (int reach = 1; rayLevel < call.levelCount; ++reach) {
    rayLevel += rayStep;
    if (x - reach >= 0 && depthRow[x - reach] > rayLevel) return false;
    if (x + reach < call.width && depthRow[x + reach] > rayLevel) return false;
  }
  return true;
}

// Method 3: the visible pairs are linked, each link pointing right, and the links resolved from
// right to left down to the strip, which keeps the colours read.
void hiddenSurface(const Call& call, int16_t y, COLORREF* colors) {
  int16_t* const depthRow = veldot::rowStore().depthRow;
  int16_t* const links = veldot::rowStore().methodLinks;
  for (int16_t x = 0; x < call.width; ++x) links[x] = x;
  for (int16_t x = 0; x < call.strip; ++x) {
    colors[x] = GetPixel(call.hdc, x, y);
    depthRow[x] = 0;
  }
  for (int16_t x = call.strip; x < call.width; ++x) {
    colors[x] = colors[x - call.strip];
    depthRow[x] = levelAt(call, x, y);
  }
  for (int16_t x = call.strip; x < call.width; ++x) {
    const int16_t level = depthRow[x];
    const Pair pair = pairAround(call, x, separationOf(call, level));
    if (!pair.inside || !visible(call, depthRow, x, level)) continue;
    const int16_t linked = links[pair.left];
    if (linked < pair.right) {
      links[linked] = pair.right;
      links[pair.left] = pair.right;
    } else {
      links[pair.right] = linked;
    }
  }
  for (int x = call.width - 1; x >= call.strip; --x) {
    if (links[x] != x) colors[x] = colors[links[x]];
  }
}

}  // namespace

int16_t renderMethods(HWND hwnd, HDC hdc, const COLORREF* levelColors, int16_t stripWidth,
                      int16_t levelCount, int16_t method, int16_t depthDivisor) {
  RECT rect{0, 0, 0, 0};
  GetClientRect(hwnd, &rect);
  const int16_t strip = stripWidth < 0 ? int16_t{0} : stripWidth;
  const int16_t depthStep = depthDivisor == 0 ? int16_t{0} : cut16(strip / depthDivisor);
  const Call call{hdc, levelColors, rect.right, strip, levelCount, depthDivisor, depthStep};
  COLORREF* const colors = veldot::rowStore().methodColors;

  for (int16_t y = 0; y < rect.bottom; ++y) {
    if (method == 1) scaledShift(call, y, colors);
    if (method == 2) symmetricSeparation(call, y, colors);
    if (method == 3) hiddenSurface(call, y, colors);
    // Any other method reads nothing: the row is painted from what methodColors holds.
    for (int16_t x = 0; x < call.width; ++x) SetPixel(hdc, x, y, colors[x]);
  }
  return rect.bottom;
}

}  // namespace reference
