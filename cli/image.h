// A decoded picture: every reader gives its pixels as 16-bit RGBA, whatever the file held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace veldot::cli {

// One pixel, each channel 0..65535. An 8-bit sample v arrives as v * 257, so the top byte of a
// channel is the 8-bit value exactly.
struct Rgba16 {
  uint16_t r = 0;
  uint16_t g = 0;
  uint16_t b = 0;
  uint16_t a = 0xFFFF;

  friend bool operator==(const Rgba16&, const Rgba16&) = default;
};
static_assert(sizeof(Rgba16) == 8, "decoders write rows of four 16-bit channels straight in");

struct Image {
  int width = 0;
  int height = 0;
  std::vector<Rgba16> pixels;  // row-major, width * height entries

  Image() = default;
  Image(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h) {}

  Rgba16& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  const Rgba16& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The largest width or height a reader accepts: the window's sides are signed 16-bit.
inline constexpr int kMaxPictureSide = 32767;

}  // namespace veldot::cli
