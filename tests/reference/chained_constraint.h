// DOIT2 worked out step by step from its documented rules, without the library's code: the
// reference the golden tests hold the renderer to, pixel for pixel, call for call and in the row
// arrays it leaves behind.
#pragma once

#include <cstdint>

#include "veldot.h"

namespace reference {

int16_t renderChainedConstraint(HWND hwnd, HDC hdc, const COLORREF* levelColors, int16_t stripWidth,
                                int16_t levelCount);

}  // namespace reference
