#include "pattern/key_strip.h"

#include "frame/surface/row_frame.h"
#include "pattern/random_source.h"

namespace veldot {

int16_t paintKeyStrip(HWND hwnd, HDC hdc, const COLORREF* dotColors, int16_t stripWidth,
                      int16_t dotColorCount) {
  const RowFrame frame(hwnd, hdc);
  seedRandom(kKeySeed);
  // With no colours to pick from there is nothing to paint: the call then draws nothing and
  // writes nothing, as with an empty strip, and never reads the (empty) colour list.
  if (dotColorCount == 0) return frame.height();
  // A draw is never negative, so the remainder lies in 0 .. |dotColorCount| - 1 for either sign.
  const int32_t divisor = dotColorCount;
  return frame.forEachRow([&](int16_t y) {
    for (int16_t x = 0; x < stripWidth; ++x) {
      writePixel(frame.hdc(), x, y, dotColors[int32_t{nextRandom()} % divisor]);
    }
  });
}

}  // namespace veldot
