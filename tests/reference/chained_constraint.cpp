// DOIT2 as it stood before its hot paths were reworked, kept verbatim (in a namespace of its own)
// so the golden tests can hold the present renderer to exactly the same pixels, the same calls in
// the same order and the same row arrays on any arguments.
#include "reference/chained_constraint.h"

#include "arith/word16.h"
#include "frame/surface/row_frame.h"
#include "frame/surface/row_store.h"
#include "frame/work_meter.h"
#include "pattern/level_lookup.h"

namespace reference {

using namespace veldot;

namespace {

// Every column of the row starts unlinked: it names itself.
void resetLinks(int16_t* links, int16_t width) {
  for (int16_t x = 0; x < width; ++x) links[x] = x;
}

// Depth columns start as the plain repeat of the strip. With a negative strip width the source
// lies right of the column and can wrap past the last column a 16-bit index names; such an
// entry keeps what it holds, as it does with a strip width of 0.
void repeatStrip(COLORREF* colors, int16_t firstDepthColumn, int16_t width, int16_t stripWidth) {
  for (int16_t x = firstDepthColumn; x < width; ++x) {
    const int16_t source = sub16(x, stripWidth);
    if (inRowStore(source)) colors[x] = colors[source];
  }
}

struct Pair {
  int16_t left;
  int16_t right;
};

// The two columns around x that must match, separation apart; an odd separation puts the extra
// column on the right in even rows and on the left in odd rows.
Pair pairAround(int16_t x, int16_t y, int16_t separation) {
  const int16_t rounding = cut16(separation & y & 1);
  const int16_t left = sub16(x, halfTruncated16(add16(separation, rounding)));
  return Pair{left, add16(left, separation)};
}

// Only a pair inside the row and in column order is linked. That keeps every link pointing at
// its own column or one further right, below the width, so every chain walk ends inside the row. A
// negative separation (a level above the strip width, or a negative strip width) reverses the pair,
// and a right partner past column 32767 wraps below its left one: such a pair constrains nothing.
bool linksInsideRow(Pair pair, int16_t width) {
  return 0 <= pair.left && pair.left <= pair.right && pair.right < width;
}

// Joins the chains through the pair's two columns in column order: walks rightwards from the
// left column, follows links that stop short of the right one, and cuts a link that jumps past
// it, going on with the cut-off column as the one still to be placed.
void linkPair(int16_t* links, Pair pair) {
  int16_t left = pair.left;
  int16_t right = pair.right;
  int16_t next = links[left];
  while (next != left && next != right) {
    countWorkStep();
    if (next > right) {
      links[left] = right;
      left = right;
      right = next;
    } else {
      left = next;
    }
    next = links[left];
  }
  links[left] = right;
}

// Right to left, so every link points at a column already final; each pixel is written at once.
void resolveAndWrite(const RowFrame& frame, int16_t y, COLORREF* colors, const int16_t* links) {
  for (int16_t x = frame.width(); x > 0;) {
    --x;
    if (links[x] != x) colors[x] = colors[links[x]];
    writePixel(frame.hdc(), x, y, colors[x]);
  }
}

}  // namespace

int16_t renderChainedConstraint(HWND hwnd, HDC hdc, const COLORREF* levelColors, int16_t stripWidth,
                                int16_t levelCount) {
  const RowFrame frame(hwnd, hdc);
  LevelLookup levelAt(levelColors, levelCount);
  COLORREF* const colors = rowStore().chainColors;
  int16_t* const links = rowStore().chainLinks;
  const int16_t width = frame.width();

  return frame.forEachRow([&](int16_t y) {
    resetLinks(links, width);
    // Depth columns begin after the strip, at column 0 for a strip width of 0 or below, so no
    // pixel left of the window is read.
    const int16_t firstDepthColumn = frame.readStrip(y, stripWidth, colors);
    repeatStrip(colors, firstDepthColumn, width, stripWidth);
    for (int16_t x = firstDepthColumn; x < width; ++x) {
      const int16_t level = levelAt(readPixel(hdc, x, y));
      const Pair pair = pairAround(x, y, sub16(stripWidth, level));
      if (linksInsideRow(pair, width)) linkPair(links, pair);
    }
    resolveAndWrite(frame, y, colors, links);
  });
}

}  // namespace reference
