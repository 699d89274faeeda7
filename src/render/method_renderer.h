// RDSGEN: the stereogram renderer with a choice of method. Each row is built in methodColors by
// the chosen method and then written back from it, left to right.
#pragma once

#include <cstdint>

#include "veldot.h"

namespace veldot {

// stripWidth / depthDivisor, truncated toward zero; worked out once per call.
int16_t depthStepOf(int16_t stripWidth, int16_t depthDivisor);

// Method 1 scaled shift, 2 symmetric separation, 3 hidden-surface removal; any other method
// reads nothing and paints every row from what methodColors holds. Returns the number of rows.
int16_t renderMethods(HWND hwnd, HDC hdc, const COLORREF* levelColors, int16_t stripWidth,
                      int16_t levelCount, int16_t method, int16_t depthDivisor);

}  // namespace veldot
