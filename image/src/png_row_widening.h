// PNG rows of 8- or 16-bit samples, as stored, widened to 16-bit RGBA.
#pragma once

#include <cstdint>

#include "picture_types.h"

namespace veldot::image {

// width pixels of channels samples (1 grey, 2 grey and alpha, 3 RGB, 4 RGBA) of sampleBytes
// bytes each (1 or 2, big-endian) at in, into out: grey to equal r, g and b, an 8-bit v to
// v * 257, a = 65535 where there is no alpha. What libpng's transforms (expand to 16 bits, grey
// to RGB, added alpha, byte swap) make of the row, in a fraction of the time.
void widenRow(const uint8_t* in, int channels, int sampleBytes, int width, Rgba16* out);

}  // namespace veldot::image
