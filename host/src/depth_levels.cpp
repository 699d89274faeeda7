/*
 * Maps pixels to depth levels: nearnessOf reduces each to 16 bits, which depthLevelsOf scales to a
 * band, reusing the last result within a run.
 */
#include "depth_levels.h"

#include <cstring>

namespace veldot::host {

namespace {}  // namespace

uint32_t nearnessOf(const Rgba16& pixel, bool invert) {
  const uint32_t luma = (299u * pixel.r + 587u * pixel.g + 114u * pixel.b + 500u) / 1000u;
  const uint32_t toward = invert ? 65535u - luma : luma;
  // The largest product, 65535 * 65535 plus the rounding term, still fits in 32 bits.
  return (toward * pixel.a + 32767u) / 65535u;
}

void depthLevelsOf(const Rgba16* pixels, std::size_t count, int levelCount, bool invert,
                   int16_t* out) {
  // Depth pictures come in runs of one pixel value: each run is worked out once.
  uint64_t lastPixel = 0;
  int16_t lastBand = -1;  // no band yet
  for (std::size_t i = 0; i < count; ++i) {
    const Rgba16& pixel = pixels[i];
    const uint64_t bits = packedBits(pixel);
    // An all-zero pixel equals lastPixel's starting value, so the negative band is what forces the
    // first pixel to be worked out.
    if (bits != lastPixel || lastBand < 0) {
      lastBand =
          static_cast<int16_t>(nearnessOf(pixel, invert) * static_cast<uint32_t>(levelCount) >> 16);
      lastPixel = bits;
    }
    *out++ = lastBand;
  }
}

std::vector<int16_t> depthLevels(const Image& depth, int levelCount, bool invert) {
  std::vector<int16_t> levels(depth.pixels.size());
  depthLevelsOf(depth.pixels.data(), depth.pixels.size(), levelCount, invert, levels.data());
  return levels;
}

}  // namespace veldot::host
