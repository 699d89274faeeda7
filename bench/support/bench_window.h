// A memory window of the platform holding a scene, with a copy of the scene to put back before
// every render (the renderers draw over the depth map they read).
#pragma once

#include <cstdint>
#include <vector>

#include "veldot_platform.h"

namespace bench {

class BenchWindow {
 public:
  BenchWindow(int16_t width, int16_t height);
  ~BenchWindow();
  BenchWindow(const BenchWindow&) = delete;
  BenchWindow& operator=(const BenchWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  HDC hdc() const { return hdc_; }
  int16_t width() const { return width_; }
  int16_t height() const { return height_; }
  int64_t pixelCount() const { return int64_t{width_} * height_; }
  COLORREF* pixels() const { return PlatformWindowPixels(hwnd_); }

  // Remembers the present pixels as the scene.
  void keep();
  // Puts the scene back.
  void restore() const;

 private:
  HWND hwnd_;
  HDC hdc_;
  int16_t width_;
  int16_t height_;
  std::vector<COLORREF> scene_;
};

}  // namespace bench
