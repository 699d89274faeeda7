// From a depth picture to depth levels: brightness is nearness, cut into equal bands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "veldot_host.h"

namespace veldot::host {

// The pixel's four channels as one word, so that runs of one pixel are told apart with one
// comparison.
inline uint64_t packedBits(const Rgba16& pixel) {
  uint64_t bits;
  std::memcpy(&bits, &pixel, sizeof bits);
  return bits;
}

// Nearness of one pixel, 0 (far) .. 65535 (near): its luma (Rec. 601 weights; a grey sample
// exactly), or 65535 minus it with invert, times its alpha, so transparent pixels are always
// the far plane.
uint32_t nearnessOf(const Rgba16& pixel, bool invert);

// The level of every pixel of depth, row-major: nearness n falls into level
// n * levelCount / 65536, so levelCount equal bands from 0 (far) to levelCount - 1 (near).
// levelCount must be 1 to 32767.
// The same for count pixels in a row, into out.
void depthLevelsOf(const Rgba16* pixels, std::size_t count, int levelCount, bool invert,
                   int16_t* out);

std::vector<int16_t> depthLevels(const Image& depth, int levelCount, bool invert);

}  // namespace veldot::host
