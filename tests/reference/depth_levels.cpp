// The depth-level cut as it stood before its hot paths were reworked, one pixel at a time, kept
// verbatim (in a namespace of its own) so the golden tests can hold the present code to exactly
// the same levels.
#include "reference/picture_pipeline.h"

namespace reference {

using namespace veldot::host;

uint32_t nearnessOf(const Rgba16& pixel, bool invert) {
  const uint32_t luma = (299u * pixel.r + 587u * pixel.g + 114u * pixel.b + 500u) / 1000u;
  const uint32_t toward = invert ? 65535u - luma : luma;
  return (toward * pixel.a + 32767u) / 65535u;
}

std::vector<int16_t> depthLevels(const Image& depth, int levelCount, bool invert) {
  std::vector<int16_t> levels;
  levels.reserve(depth.pixels.size());
  for (const Rgba16& pixel : depth.pixels) {
    const uint32_t band =
        reference::nearnessOf(pixel, invert) * static_cast<uint32_t>(levelCount) >> 16;
    levels.push_back(static_cast<int16_t>(band));
  }
  return levels;
}

}  // namespace reference
