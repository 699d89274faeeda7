// The direct-shift renderer behind DOIT: one left-to-right pass per row, each depth pixel taking
// the colour the row already has stripWidth - level columns to its left.
#pragma once

#include <cstdint>

#include "veldot.h"

namespace veldot {

// Reseeds the random source, then renders every row in place in shiftColors. The key strip is
// read, never written. Returns the client area's height.
int16_t renderDirectShift(HWND hwnd, HDC hdc, const COLORREF* levelColors, int16_t stripWidth,
                          int16_t levelCount);

}  // namespace veldot
