#include "render/method_renderer.h"

#include "arith/word16.h"
#include "frame/surface/row_store.h"
#include "render/hidden_surface.h"
#include "render/method_call.h"
#include "render/scaled_shift.h"
#include "render/symmetric_separation.h"

namespace veldot {

int16_t depthStepOf(int16_t stripWidth, int16_t depthDivisor) {
  // A zero divisor gives no depth step rather than a division by zero: method 1 then shifts
  // nothing and repeats the strip plainly.
  if (depthDivisor == 0) return 0;
  return div16(stripWidth, depthDivisor);
}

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

}  // namespace veldot
