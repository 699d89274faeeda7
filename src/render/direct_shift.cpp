#include "render/direct_shift.h"

#include "arith/word16.h"
#include "frame/surface/row_frame.h"
#include "frame/surface/row_store.h"
#include "pattern/dot_colour.h"
#include "pattern/level_lookup.h"
#include "pattern/random_source.h"

namespace veldot {

int16_t renderDirectShift(HWND hwnd, HDC hdc, const COLORREF* levelColors, int16_t stripWidth,
                          int16_t levelCount) {
  const RowFrame frame(hwnd, hdc);
  seedRandom(kKeySeed);
  LevelLookup levelAt(levelColors, levelCount);
  COLORREF* const colors = rowStore().shiftColors;

  return frame.forEachRow([&](int16_t y) {
    const int16_t firstDepthColumn = frame.readStrip(y, stripWidth, colors);
    for (int16_t x = firstDepthColumn; x < frame.width(); ++x) {
      const int16_t level = levelAt(readPixel(hdc, x, y));
      // The source wraps as a 16-bit sum. Every non-negative value names an entry, one this row
      // has built or one left by an earlier row or call; a negative one (only a wrapped sum)
      // names none and takes a random dot instead.
      const int16_t source = sub16(add16(level, x), stripWidth);
      const COLORREF color = inRowStore(source) ? colors[source] : randomDot();
      writePixel(hdc, x, y, color);
      colors[x] = color;
    }
  });
}

}  // namespace veldot
