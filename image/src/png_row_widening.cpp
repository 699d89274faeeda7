#include "png_row_widening.h"

#include <bit>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// Grey: eight pixels at a time, the most common depth map by far. Each pixel of eight 16-bit
// samples in g is stored as g, g, g, 65535 (Rgba16's order, little-endian).
void storeGrey(__m128i g, Rgba16* out) {
  const __m128i pairsLow = _mm_unpacklo_epi16(g, g);
  const __m128i pairsHigh = _mm_unpackhi_epi16(g, g);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFFFF0000u));
  auto* to = reinterpret_cast<__m128i*>(out);
  const __m128i withAlphaLow = _mm_or_si128(pairsLow, opaque);
  const __m128i withAlphaHigh = _mm_or_si128(pairsHigh, opaque);
  _mm_storeu_si128(to, _mm_unpacklo_epi32(pairsLow, withAlphaLow));
  _mm_storeu_si128(to + 1, _mm_unpackhi_epi32(pairsLow, withAlphaLow));
  _mm_storeu_si128(to + 2, _mm_unpacklo_epi32(pairsHigh, withAlphaHigh));
  _mm_storeu_si128(to + 3, _mm_unpackhi_epi32(pairsHigh, withAlphaHigh));
}

// The pixels of a grey row done eight at a time: how many.
template <int Bytes>
int widenGreyByEights(const uint8_t* in, int width, Rgba16* out) {
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    __m128i grey;
    if constexpr (Bytes == 2) {
      const __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * x));
      grey = _mm_or_si128(_mm_slli_epi16(stored, 8), _mm_srli_epi16(stored, 8));
    } else {
      const __m128i stored = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + x));
      grey = _mm_unpacklo_epi8(stored, stored);  // v * 257
    }
    storeGrey(grey, out + x);
  }
  return x;
}
#endif

}  // namespace

void widenRow(const uint8_t* in, int channels, int sampleBytes, int width, Rgba16* out) {
#if defined(__SSE2__)
  if (channels == 1 && std::endian::native == std::endian::little) {
    const int done = sampleBytes == 2 ? widenGreyByEights<2>(in, width, out)
                                      : widenGreyByEights<1>(in, width, out);
    in += static_cast<std::ptrdiff_t>(done) * sampleBytes;
    out += done;
    width -= done;
  }
#endif
  if (sampleBytes == 2) {
    widenRow<2>(in, channels, width, out);
  } else {
    widenRow<1>(in, channels, width, out);
  }
}

}  // namespace veldot::image
