#include "png_row_widening.h"

namespace veldot::image {

namespace {

// One stored sample of Bytes bytes (big-endian) as 16 bits: an 8-bit v becomes v * 257.
template <int Bytes>
uint16_t sampleAt(const uint8_t* in) {
  if constexpr (Bytes == 1) return static_cast<uint16_t>(in[0] * 257u);
  return static_cast<uint16_t>(in[0] << 8 | in[1]);
}

// One stored row of Channels samples of Bytes bytes per pixel into Rgba16 pixels.
template <int Channels, int Bytes>
void widenRow(const uint8_t* in, int width, Rgba16* out) {
  for (int x = 0; x < width; ++x, in += Channels * Bytes) {
    const uint16_t first = sampleAt<Bytes>(in);
    if constexpr (Channels == 1) out[x] = Rgba16{first, first, first, 0xFFFF};
    if constexpr (Channels == 2) out[x] = Rgba16{first, first, first, sampleAt<Bytes>(in + Bytes)};
    if constexpr (Channels == 3) {
      out[x] = Rgba16{first, sampleAt<Bytes>(in + Bytes), sampleAt<Bytes>(in + 2 * Bytes), 0xFFFF};
    }
    if constexpr (Channels == 4) {
      out[x] = Rgba16{first, sampleAt<Bytes>(in + Bytes), sampleAt<Bytes>(in + 2 * Bytes),
                      sampleAt<Bytes>(in + 3 * Bytes)};
    }
  }
}

template <int Bytes>
void widenRow(const uint8_t* in, int channels, int width, Rgba16* out) {
  switch (channels) {
    case 1:
      return widenRow<1, Bytes>(in, width, out);
    case 2:
      return widenRow<2, Bytes>(in, width, out);
    case 3:
      return widenRow<3, Bytes>(in, width, out);
    default:
      return widenRow<4, Bytes>(in, width, out);
  }
}

}  // namespace

void widenRow(const uint8_t* in, int channels, int sampleBytes, int width, Rgba16* out) {
  if (sampleBytes == 2) {
    widenRow<2>(in, channels, width, out);
  } else {
    widenRow<1>(in, channels, width, out);
  }
}

}  // namespace veldot::image
