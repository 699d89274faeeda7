/*
 * Owns one platform window for the object's lifetime and works on its pixels through a pointer
 * fetched once at construction: draw copies a picture in row by row, picture copies the whole
 * window out.
 */
#include "host_window.h"

#include <algorithm>
#include <new>

namespace veldot::host {

HostWindow::HostWindow(int width, int height)
    : width_(width),
      height_(height),
      window_(PlatformCreateWindow(static_cast<int16_t>(width), static_cast<int16_t>(height))),
      pixels_(PlatformWindowPixels(window_)) {
  if (pixels_ == nullptr) {
    // A constructor that throws gets no destructor call, so the window must be destroyed here.
    PlatformDestroyWindow(window_);
    throw std::bad_alloc();
  }
}

HostWindow::~HostWindow() {
  PlatformDestroyWindow(window_);
}

void HostWindow::draw(const Picture& picture, int left, int top) {
  for (int y = 0; y < picture.height; ++y) {
    const uint32_t* row = &picture.pixels[static_cast<std::size_t>(y) * picture.width];
    std::copy(row, row + picture.width, &at(left, top + y));
  }
}

Picture HostWindow::picture() const {
  Picture copy(width_, height_);
  std::copy(pixels_, pixels_ + copy.pixels.size(), copy.pixels.begin());
  return copy;
}

}  // namespace veldot::host
