// Single-pixel reads and writes: memory surfaces inline, callback contexts through the host.
//
// Outside the surface a read gives PLATFORM_INVALID_COLOR, the customary "no colour" value, and
// a write is dropped: the library reads strips wider than the window and relies on neither.
//
// A read or write inside a memory surface is the path every renderer takes for every pixel, so it
// is one null test, one bounds test and the access. Everything else (callback contexts, windows
// without pixels, points outside) goes the out-of-line way: those contexts have a width and a
// height of 0, so the bounds test turns them away without a test of their own.
#include <cstddef>
#include <new>

#include "objects.h"

namespace {

// One unsigned comparison per axis also rejects negative coordinates.
inline bool inside(const PlatformDeviceContext& dc, int16_t x, int16_t y) {
  return static_cast<uint16_t>(x) < dc.width && static_cast<uint16_t>(y) < dc.height;
}

// Only for points inside, which are never negative.
inline std::size_t offset(const PlatformDeviceContext& dc, int16_t x, int16_t y) {
  return std::size_t{static_cast<uint16_t>(y)} * dc.width + static_cast<uint16_t>(x);
}

[[gnu::noinline, gnu::cold]] COLORREF readElsewhere(HDC hdc, int16_t x, int16_t y) {
  if (hdc == nullptr || hdc->pixels != nullptr || hdc->read == nullptr) {
    return PLATFORM_INVALID_COLOR;
  }
  return hdc->read(hdc->context, x, y);
}

[[gnu::noinline, gnu::cold]] COLORREF writeElsewhere(HDC hdc, int16_t x, int16_t y,
                                                     COLORREF color) {
  if (hdc == nullptr || hdc->pixels != nullptr || hdc->write == nullptr) {
    return PLATFORM_INVALID_COLOR;
  }
  return hdc->write(hdc->context, x, y, color);
}

}  // namespace

extern "C" {

COLORREF GetPixel(HDC hdc, int16_t x, int16_t y) {
  if (hdc != nullptr && inside(*hdc, x, y)) [[likely]] {
    return hdc->pixels[offset(*hdc, x, y)];
  }
  return readElsewhere(hdc, x, y);
}

COLORREF SetPixel(HDC hdc, int16_t x, int16_t y, COLORREF color) {
  if (hdc != nullptr && inside(*hdc, x, y)) [[likely]] {
    hdc->pixels[offset(*hdc, x, y)] = color;
    return color;
  }
  return writeElsewhere(hdc, x, y, color);
}

HDC PlatformCreateCallbackDC(PlatformReadPixelFn read, PlatformWritePixelFn write, void* context) {
  auto* dc = new (std::nothrow) PlatformDeviceContext;
  if (dc == nullptr) return nullptr;
  dc->read = read;
  dc->write = write;
  dc->context = context;
  return dc;
}

void PlatformDestroyCallbackDC(HDC hdc) {
  delete hdc;
}

}  // extern "C"
