// The frame every window-taking export shares: one client-rectangle query, then the rows from
// top to bottom, each finished before the next begins.
#pragma once

#include <cstdint>

#include "frame/surface/surface.h"

namespace veldot {

class RowFrame {
 public:
  // Queries the client rectangle: the export's first action.
  RowFrame(HWND hwnd, HDC hdc) : hdc_(hdc), area_(queryClientArea(hwnd)) {}

  HDC hdc() const { return hdc_; }
  int16_t width() const { return area_.width; }
  int16_t height() const { return area_.height; }

  // Runs rowWork(y) for y = 0 .. height - 1 and returns the height, the exports' result.
  template <typename RowWork>
  int16_t forEachRow(RowWork&& rowWork) const {
    for (int16_t y = 0; y < area_.height; ++y) rowWork(y);
    return area_.height;
  }

  // Reads key-strip columns 0 .. stripWidth - 1 of row y into colors; the bound is the strip
  // alone, even where it passes the window. Returns the first column after the strip (0 for an
  // empty strip).
  int16_t readStrip(int16_t y, int16_t stripWidth, COLORREF* colors) const {
    int16_t x = 0;
    for (; x < stripWidth; ++x) colors[x] = readPixel(hdc_, x, y);
    return x;
  }

 private:
  HDC hdc_;
  ClientArea area_;
};

}  // namespace veldot
