#include "depth_levels.h"

#include <bit>

namespace veldot::cli {

uint32_t nearnessOf(const Rgba16& pixel, bool invert) {
  const uint32_t luma = (299u * pixel.r + 587u * pixel.g + 114u * pixel.b + 500u) / 1000u;
  const uint32_t toward = invert ? 65535u - luma : luma;
  return (toward * pixel.a + 32767u) / 65535u;
}

std::vector<int16_t> depthLevels(const Image& depth, int levelCount, bool invert) {
  std::vector<int16_t> levels(depth.pixels.size());
  // Depth pictures come in runs of one pixel value: each run is worked out once.
  uint64_t lastPixel = 0;
  int16_t lastBand = -1;  // no band yet
  int16_t* out = levels.data();
  for (const Rgba16& pixel : depth.pixels) {
    const auto bits = std::bit_cast<uint64_t>(pixel);
    if (bits != lastPixel || lastBand < 0) {
      lastBand =
          static_cast<int16_t>(nearnessOf(pixel, invert) * static_cast<uint32_t>(levelCount) >> 16);
      lastPixel = bits;
    }
    *out++ = lastBand;
  }
  return levels;
}

}  // namespace veldot::cli
