/*
 * Creates the platform window, ending the program if there is none, and destroys it with the
 * object. keep() copies the pixels out and restore() copies them back, so keep() has to come
 * first.
 */
#include "support/bench_window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

BenchWindow::BenchWindow(int16_t width, int16_t height)
    : hwnd_(PlatformCreateWindow(width, height)),
      hdc_(PlatformWindowDC(hwnd_)),
      width_(width),
      height_(height) {
  if (hwnd_ == nullptr) {
    std::fprintf(stderr, "cannot create a %dx%d window\n", width, height);
    std::abort();
  }
}

BenchWindow::~BenchWindow() {
  PlatformDestroyWindow(hwnd_);
}

void BenchWindow::keep() {
  scene_.assign(pixels(), pixels() + pixelCount());
}

void BenchWindow::restore() const {
  std::memcpy(pixels(), scene_.data(), scene_.size() * sizeof(COLORREF));
}

}  // namespace bench
