// RDSGEN as it stood before its hot paths were reworked, kept verbatim: the reference the golden
// tests hold the present renderer to, pixel for pixel and call for call.
#pragma once

#include <cstdint>

#include "veldot.h"

namespace reference {

int16_t renderMethods(HWND hwnd, HDC hdc, const COLORREF* levelColors, int16_t stripWidth,
                      int16_t levelCount, int16_t method, int16_t depthDivisor);

}  // namespace reference
