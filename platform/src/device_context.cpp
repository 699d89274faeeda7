// Single-pixel reads and writes: memory surfaces inline, callback contexts through the host.
//
// Outside the surface a read gives PLATFORM_INVALID_COLOR, the customary "no colour" value, and
// a write is dropped: the library reads strips wider than the window and relies on neither.
#include <cstddef>
#include <new>

#include "objects.h"

namespace {

// One unsigned comparison per axis also rejects negative coordinates.
inline bool inside(const PlatformDeviceContext& dc, int16_t x, int16_t y) {
  return static_cast<uint16_t>(x) < dc.width && static_cast<uint16_t>(y) < dc.height;
}

inline std::size_t offset(const PlatformDeviceContext& dc, int16_t x, int16_t y) {
  return static_cast<std::size_t>(y) * dc.width + static_cast<std::size_t>(x);
}

}  // namespace

extern "C" {

COLORREF GetPixel(HDC hdc, int16_t x, int16_t y) {
  if (hdc == nullptr) return PLATFORM_INVALID_COLOR;
  if (hdc->pixels != nullptr) {
    return inside(*hdc, x, y) ? hdc->pixels[offset(*hdc, x, y)] : PLATFORM_INVALID_COLOR;
  }
  return hdc->read != nullptr ? hdc->read(hdc->context, x, y) : PLATFORM_INVALID_COLOR;
}

COLORREF SetPixel(HDC hdc, int16_t x, int16_t y, COLORREF color) {
  if (hdc == nullptr) return PLATFORM_INVALID_COLOR;
  if (hdc->pixels != nullptr) {
    if (!inside(*hdc, x, y)) return PLATFORM_INVALID_COLOR;
    hdc->pixels[offset(*hdc, x, y)] = color;
    return color;
  }
  return hdc->write != nullptr ? hdc->write(hdc->context, x, y, color) : PLATFORM_INVALID_COLOR;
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
