// The platform window the host renders in: created, filled and read in bulk between calls into
// the library.
#pragma once

#include <cstdint>

#include "veldot_host.h"
#include "veldot_platform.h"

namespace veldot::host {

class HostWindow {
 public:
  // A window of width x height black pixels; both 1..32767 (see checkWindowSize). Throws
  // std::bad_alloc when its pixels cannot be had.
  HostWindow(int width, int height);
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  HWND hwnd() const { return window_; }
  HDC dc() const { return PlatformWindowDC(window_); }

  uint32_t& at(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  // The window's pixels, row-major, all 32 bits of each.
  const uint32_t* pixels() const { return pixels_; }

  // Copies picture in with its top-left pixel at (left, top); it must fit.
  void draw(const Picture& picture, int left, int top);
  // The window's pixels, all 32 bits of each.
  Picture picture() const;

 private:
  int width_;
  int height_;
  HWND window_;
  uint32_t* pixels_;
};

}  // namespace veldot::host
