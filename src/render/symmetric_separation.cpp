#include "render/symmetric_separation.h"

#include "arith/word16.h"
#include "frame/surface/row_store.h"
#include "render/level_memo.h"
#include "render/plain_repeat.h"

namespace veldot {

int16_t separationOf(int16_t level, int16_t stripWidth, int16_t levelCount, int16_t depthDivisor) {
  const int16_t dn = mul16(depthDivisor, levelCount);
  const int16_t numerator = mul16(sub16(dn, level), mul16(2, stripWidth));
  const int16_t twoDn = mul16(mul16(2, depthDivisor), levelCount);
  const int16_t divisor = sub16(twoDn, level);
  // Only products cut to 16 bits give a zero divisor; such a level pairs nothing.
  if (divisor == 0) return kNoSeparation;
  return div16(numerator, divisor);
}

void symmetricSeparationRow(const MethodCall& call, int16_t y) {
  COLORREF(&colors)[kRowCapacity] = rowStore().methodColors;
  const HDC hdc = call.frame.hdc();
  const int16_t width = call.frame.width();
  const int16_t strip = call.stripWidth;

  call.frame.readStrip(y, strip, colors);
  plainRepeat(colors, strip, width);

  // The strip columns are read again here, for their levels: a strip dot in a level colour
  // pairs like a depth pixel.
  int16_t lastAccepted = 0;
  LevelMemo separationAt([&call, strip](int16_t level) {
    return separationOf(level, strip, call.levelCount, call.depthDivisor);
  });
  // The separation changes only where the colour does; the row's last colour and separation
  // stay in registers across the pixel calls.
  uint64_t colour = uint64_t{1} << 32;  // no colour: the first column looks its level up
  int16_t separation = 0;
  for (int16_t x = 0; x < width; ++x) {
    const COLORREF read = readPixel(hdc, x, y);
    if (read != colour) {
      colour = read;
      separation = separationAt(call.levelOf(read));
    }
    Pair pair{};
    if (findPair(x, separation, width, pair) && pair.left >= lastAccepted) {
      colors[pair.right] = colors[pair.left];
      lastAccepted = pair.left;
    }
  }
}

}  // namespace veldot
