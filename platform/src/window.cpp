// Memory-backed windows: a client rectangle and, when it has an area, its pixels.
#include <cstdlib>
#include <new>

#include "objects.h"

extern "C" {

HWND PlatformCreateWindow(int16_t width, int16_t height) {
  auto* window = new (std::nothrow) PlatformWindow;
  if (window == nullptr) return nullptr;
  window->client = RECT{0, 0, width, height};
  if (width > 0 && height > 0) {
    // calloc: a large window costs nothing until its pages are touched.
    auto* pixels = static_cast<COLORREF*>(
        std::calloc(static_cast<size_t>(width) * static_cast<size_t>(height), sizeof(COLORREF)));
    if (pixels == nullptr) {
      delete window;
      return nullptr;
    }
    window->dc.pixels = pixels;
    window->dc.width = static_cast<uint16_t>(width);
    window->dc.height = static_cast<uint16_t>(height);
  }
  return window;
}

void PlatformDestroyWindow(HWND hwnd) {
  if (hwnd == nullptr) return;
  std::free(hwnd->dc.pixels);
  delete hwnd;
}

COLORREF* PlatformWindowPixels(HWND hwnd) {
  return hwnd == nullptr ? nullptr : hwnd->dc.pixels;
}

HDC PlatformWindowDC(HWND hwnd) {
  return hwnd == nullptr ? nullptr : &hwnd->dc;
}

void GetClientRect(HWND hwnd, RECT* rect) {
  if (hwnd == nullptr || rect == nullptr) return;
  *rect = hwnd->client;
}

}  // extern "C"
