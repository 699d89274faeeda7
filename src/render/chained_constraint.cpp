#include "render/chained_constraint.h"

#include <cstdint>

#include "arith/word16.h"
#include "frame/surface/row_frame.h"
#include "frame/surface/row_store.h"
#include "pattern/level_lookup.h"
#include "render/chain_components.h"
#include "render/chain_walk.h"
#include "render/plain_repeat.h"

namespace veldot {

namespace {

// The renderer's own working storage beside its row arrays: the pair of each depth column (its
// level first, as its pixel is read), the shortcuts of the chain walk, and the sets of a row that
// does not walk. Those sets live apart from chainLinks, in 32-bit entries: only the last row's
// links outlive the call, and it always walks; the joins measured a seventh faster here than in
// chainLinks.
int16_t theLefts[kRowCapacity];
int16_t theRights[kRowCapacity];
int16_t theScratch[kRowCapacity];
int32_t theSets[kRowCapacity];

// Every column of the row starts unlinked: it names itself.
void resetLinks(int16_t* links, int16_t width) {
  for (int16_t x = 0; x < width; ++x) links[x] = x;
}

// Depth columns start as the plain repeat of the strip. With a negative strip width the source
// lies right of the column and can wrap past the last column a 16-bit index names; such an
// entry keeps what it holds, as it does with a strip width of 0.
void repeatStrip(COLORREF* colors, int16_t firstDepthColumn, int16_t width, int16_t stripWidth) {
  if (stripWidth > 0) return plainRepeat(colors, stripWidth, width);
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

// Turns the level of every depth column, in theLefts, into its pair, or column 0 twice where the
// column links nothing: a pair on one column changes no link and joins no sets. A pass of its
// own: beside the pixel calls, which keep few registers free, the arithmetic costs more.
void keepPairs(int16_t firstDepthColumn, int16_t width, int16_t y, int16_t stripWidth) {
  for (int16_t x = firstDepthColumn; x < width; ++x) {
    Pair pair = pairAround(x, y, sub16(stripWidth, theLefts[x]));
    if (!linksInsideRow(pair, width)) pair = Pair{0, 0};
    theLefts[x] = pair.left;
    theRights[x] = pair.right;
  }
}

// Links every pair of the row the way the link step does, chains and all, and returns the steps
// the walks took. Gives up, links half made, once they pass stepLimit.
uint32_t linkRow(int16_t* links, int16_t firstDepthColumn, int16_t width, uint32_t stepLimit) {
  resetLinks(links, width);
  resetShortcuts(theScratch, width);
  uint32_t steps = 0;
  for (int16_t x = firstDepthColumn; x < width && steps <= stepLimit; ++x) {
    linkChains(links, theScratch, theLefts[x], theRights[x], steps);
  }
  return steps;
}

// Puts the columns of each chain in one set, the chains themselves left unbuilt, each column
// naming a column of its set at or right of itself. Right to left, so sets grow leftwards.
void joinRow(int32_t* sets, int16_t firstDepthColumn, int16_t width) {
  resetComponents(sets, width);
  for (int16_t x = width; x > firstDepthColumn;) {
    --x;
    joinColumns(sets, theLefts[x], theRights[x]);
  }
}

// Which of the two a row that need not keep its links takes. On plain depth maps the walks
// are a step or so and cheaper than any bookkeeping; on busy ones chains merge and walks grow,
// and the sets cost the same whatever the chains. A row walked decides for the rows after it,
// and now and then a row walks again to see whether the map has changed.
class RowPlan {
 public:
  bool walk(int16_t y) const { return walking_ || y % kRowsBetweenTrials == 0; }
  // Whether the rows before were plain, as the ones to come most likely are.
  bool plain() const { return walking_; }
  void walked(uint32_t steps, int16_t width) { walking_ = steps <= walkLimit(width); }
  // The most steps a row's walks may take for the walk to stay the cheaper of the two.
  static uint32_t walkLimit(int16_t width) { return static_cast<uint32_t>(width); }

 private:
  static constexpr int16_t kRowsBetweenTrials = 64;
  bool walking_ = true;
};

// Right to left, so every column's source (links[x], at or right of x) is already final; each
// pixel is written at once. Links from the walk and sets alike name such a column.
template <typename Column>
void resolveAndWrite(const RowFrame& frame, int16_t y, COLORREF* colors, const Column* links) {
  const HDC hdc = frame.hdc();
  for (int16_t x = frame.width(); x > 0;) {
    --x;
    // An unlinked column names itself and copies its own colour.
    colors[x] = colors[links[x]];
    writePixel(hdc, x, y, colors[x]);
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

  RowPlan plan;
  return frame.forEachRow([&](int16_t y) {
    // Depth columns begin after the strip, at column 0 for a strip width of 0 or below, so no
    // pixel left of the window is read.
    const int16_t firstDepthColumn = frame.readStrip(y, stripWidth, colors);
    repeatStrip(colors, firstDepthColumn, width, stripWidth);
    // The levels go to theLefts for keepPairs. Where the rows before were busy, so most likely
    // is this one, and the lookup skips its test for a repeated colour.
    if (plan.plain()) {
      for (int16_t x = firstDepthColumn; x < width; ++x) {
        theLefts[x] = levelAt(readPixel(hdc, x, y));
      }
    } else {
      for (int16_t x = firstDepthColumn; x < width; ++x) {
        theLefts[x] = levelAt.levelOnBusyMap(readPixel(hdc, x, y));
      }
    }
    keepPairs(firstDepthColumn, width, y, stripWidth);
    // Only the last row's links outlive the call (every row starts by resetting them), so the
    // other rows need no more of them than the chain ends that settle the colours.
    const bool lastRow = y == sub16(frame.height(), 1);
    if (lastRow || plan.walk(y)) {
      // A row whose links do not outlive the call stops walking once the walks cost more than
      // the sets, and takes the sets instead.
      const uint32_t stepLimit = lastRow ? UINT32_MAX : RowPlan::walkLimit(width);
      const uint32_t steps = linkRow(links, firstDepthColumn, width, stepLimit);
      plan.walked(steps, width);
      if (steps <= stepLimit) {
        return resolveAndWrite(frame, y, colors, links);
      }
    }
    joinRow(theSets, firstDepthColumn, width);
    resolveAndWrite(frame, y, colors, theSets);
  });
}

}  // namespace veldot
