// A window of the platform's own, with its pixels in memory, owned for the length of a scope.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "veldot.h"
#include "veldot_platform.h"

namespace host {

class MemoryWindow {
 public:
  MemoryWindow(int16_t width, int16_t height)
      : hwnd_(PlatformCreateWindow(width, height)), size_(size_t(width) * size_t(height)) {}
  ~MemoryWindow() { PlatformDestroyWindow(hwnd_); }
  MemoryWindow(const MemoryWindow&) = delete;
  MemoryWindow& operator=(const MemoryWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  HDC hdc() const { return PlatformWindowDC(hwnd_); }

  std::vector<COLORREF> pixels() const {
    const COLORREF* first = PlatformWindowPixels(hwnd_);
    return std::vector<COLORREF>(first, first + size_);
  }
  void setPixels(const std::vector<COLORREF>& pixels) {
    std::copy_n(pixels.begin(), std::min(pixels.size(), size_), PlatformWindowPixels(hwnd_));
  }

 private:
  HWND hwnd_;
  size_t size_;
};

}  // namespace host
