// RDSGEN before its hot paths were reworked: the golden tests' reference.
#pragma once

#include <cstdint>

#include "veldot.h"

namespace before {

int16_t renderMethods(HWND hwnd, HDC hdc, const COLORREF* levelColors, int16_t stripWidth,
                      int16_t levelCount, int16_t method, int16_t depthDivisor);

}  // namespace before
