// A finished RGB picture in the window's own pixel format, ready to be written out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace veldot::cli {

// Pixels are 0x00BBGGRR, as the platform's windows hold them; writers use the low 24 bits only.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // row-major, width * height entries

  Picture() = default;
  Picture(int w, int h, uint32_t fill = 0)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}

  uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) {
  return r | g << 8 | b << 16;
}
constexpr uint32_t redOf(uint32_t colour) {
  return colour & 0xFF;
}
constexpr uint32_t greenOf(uint32_t colour) {
  return colour >> 8 & 0xFF;
}
constexpr uint32_t blueOf(uint32_t colour) {
  return colour >> 16 & 0xFF;
}

}  // namespace veldot::cli
