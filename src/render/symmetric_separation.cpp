#include "render/symmetric_separation.h"

#include "arith/word16.h"
#include "frame/surface/row_store.h"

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

}  // namespace veldot
