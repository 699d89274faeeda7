// The key strip painter: random dots from the host's colour list down the left edge.
#pragma once

#include <cstdint>

#include "veldot.h"

namespace veldot {

// Reseeds the random source, then paints columns 0 .. stripWidth - 1 of every row, one draw per
// pixel. Returns the client area's height.
int16_t paintKeyStrip(HWND hwnd, HDC hdc, const COLORREF* dotColors, int16_t stripWidth,
                      int16_t dotColorCount);

}  // namespace veldot
