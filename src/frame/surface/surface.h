// The drawing surface: every pixel the library touches passes through these calls, which go to
// the platform's imported GetClientRect, GetPixel and SetPixel.
#pragma once

#include <cstdint>

#include "veldot.h"
#include "veldot_platform.h"

namespace veldot {

struct ClientArea {
  int16_t width;   // the rectangle's right
  int16_t height;  // the rectangle's bottom
};

// One rectangle query. The rectangle starts zeroed, so a query that leaves it unset (an invalid
// window) reads as an empty area and the call does no row.
inline ClientArea queryClientArea(HWND hwnd) {
  RECT rect{0, 0, 0, 0};
  GetClientRect(hwnd, &rect);
  return ClientArea{rect.right, rect.bottom};
}

inline COLORREF readPixel(HDC hdc, int16_t x, int16_t y) {
  return GetPixel(hdc, x, y);
}

inline void writePixel(HDC hdc, int16_t x, int16_t y, COLORREF color) {
  static_cast<void>(SetPixel(hdc, x, y, color));
}

}  // namespace veldot
