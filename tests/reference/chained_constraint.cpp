// DOIT2 as its rules read, one pass after another: the link reset, the strip and its plain
// repeat, a pair of columns for each depth pixel merged into the row's chains, and the
// right-to-left resolution. Arithmetic is done in 32 bits and cut to a 16-bit word wherever the
// renderer's words would be cut. Beyond the renderer's limits (a negative strip, a level above
// the strip) it follows the choices the library documents: a pair is linked only when it lies
// inside the row in column order, and a repeat source that falls outside the arrays is skipped.
#include "reference/chained_constraint.h"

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

// Links the pair's chains in column order: links that stop short of right are followed, a link
// that jumps past it is cut and the walk goes on with the column cut off.
void link(int16_t* links, int16_t left, int16_t right) {
  while (links[left] != left && links[left] != right) {
    const int16_t next = links[left];
    if (next > right) {
      links[left] = right;
      left = right;
      right = next;
    } else {
      left = next;
    }
  }
  links[left] = right;
}

}  // namespace

int16_t renderChainedConstraint(HWND hwnd, HDC hdc, const COLORREF* levelColors, int16_t stripWidth,
                                int16_t levelCount) {
  RECT rect{0, 0, 0, 0};
  GetClientRect(hwnd, &rect);
  const int16_t width = rect.right;
  const int16_t height = rect.bottom;
  const int16_t strip = stripWidth;
  COLORREF* const colors = veldot::rowStore().chainColors;
  int16_t* const links = veldot::rowStore().chainLinks;

  for (int16_t y = 0; y < height; ++y) {
    for (int16_t x = 0; x < width; ++x) links[x] = x;

    int16_t x = 0;
    for (; x < strip; ++x) colors[x] = GetPixel(hdc, x, y);
    const int16_t firstDepthColumn = x;
    for (x = firstDepthColumn; x < width; ++x) {
      const int16_t source = cut16(x - strip);
      if (source >= 0) colors[x] = colors[source];
    }

    for (x = firstDepthColumn; x < width; ++x) {
      const int16_t level = levelOf(GetPixel(hdc, x, y), levelColors, levelCount);
      const int16_t separation = cut16(strip - level);
      const int16_t rounding = cut16(separation & y & 1);
      const int16_t left = cut16(x - cut16(separation + rounding) / 2);
      const int16_t right = cut16(left + separation);
      if (left >= 0 && left <= right && right < width) link(links, left, right);
    }

    for (int column = width - 1; column >= 0; --column) {
      const auto at = static_cast<int16_t>(column);
      if (links[at] != at) colors[at] = colors[links[at]];
      SetPixel(hdc, at, y, colors[at]);
    }
  }
  return height;
}

}  // namespace reference
