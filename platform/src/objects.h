// The objects behind the platform's opaque handles.
#pragma once

#include <cstdint>

#include "veldot_platform.h"

struct PlatformDeviceContext {
  // Memory surface: pixels row-major, width per row. Null for a callback context or a window
  // without pixels, whose width and height then stay 0: the pixel calls rely on that.
  COLORREF* pixels = nullptr;
  uint16_t width = 0;
  uint16_t height = 0;
  PlatformReadPixelFn read = nullptr;
  PlatformWritePixelFn write = nullptr;
  void* context = nullptr;
};

struct PlatformWindow {
  RECT client{};
  PlatformDeviceContext dc;
};
