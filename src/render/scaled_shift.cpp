#include "render/scaled_shift.h"

#include "arith/word16.h"
#include "frame/surface/row_store.h"
#include "render/level_memo.h"

namespace veldot {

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
  LevelMemo shiftOf(
      [&call](int16_t level) { return scaledShift(level, call.depthStep, call.levelCount); });
  // The shift changes only where the colour does; the row's last colour and shift stay in
  // registers across the pixel calls.
  uint64_t colour = uint64_t{1} << 32;  // no colour: the first depth column looks its level up
  int16_t shift = 0;
  for (int16_t x = call.frame.readStrip(y, strip, colors); x < width; ++x) {
    const int16_t repeat = sub16(x, strip);
    colors[x] = colors[repeat];
    const COLORREF read = readPixel(hdc, x, y);
    if (read != colour) {
      colour = read;
      shift = shiftOf(call.levelOf(read));
    }
    const int16_t source = add16(shift, repeat);
    if (source >= lastAccepted) {
      colors[x] = colors[source];
      lastAccepted = source;
    }
  }
}

}  // namespace veldot
