// The chained-constraint renderer behind DOIT2: every pair of columns stripWidth - level apart
// around a depth column is linked into chains that run rightwards, and the chains are resolved
// in one right-to-left pass that writes each pixel as soon as its colour is final.
#pragma once

#include <cstdint>

#include "veldot.h"

namespace veldot {

// Renders every row in place in chainColors and chainLinks; never touches the random source.
// Returns the client area's height.
int16_t renderChainedConstraint(HWND hwnd, HDC hdc, const COLORREF* levelColors, int16_t stripWidth,
                                int16_t levelCount);

}  // namespace veldot
