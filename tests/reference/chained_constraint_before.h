// DOIT2 before its hot paths were reworked: the golden tests' reference.
#pragma once

#include <cstdint>

#include "veldot.h"

namespace before {

int16_t renderChainedConstraint(HWND hwnd, HDC hdc, const COLORREF* levelColors, int16_t stripWidth,
                                int16_t levelCount);

}  // namespace before
