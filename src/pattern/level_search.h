// Colour to depth level by a search of the table: the index of the first equal entry.
#pragma once

#include <cstdint>

#include "veldot.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace veldot {

// First index i < levelCount with levelColors[i] == color (all 32 bits), else 0. A levelCount
// of 0 or below reads nothing. Compares eight entries at a time where the machine can; never
// reads an entry at or beyond levelCount.
inline int16_t levelOf(COLORREF color, const COLORREF* levelColors, int16_t levelCount) {
  int32_t i = 0;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi32(static_cast<int32_t>(color));
  for (; i + 8 <= levelCount; i += 8) {
    const auto* block = reinterpret_cast<const __m128i*>(levelColors + i);
    const __m128i low = _mm_cmpeq_epi32(_mm_loadu_si128(block), wanted);
    const __m128i high = _mm_cmpeq_epi32(_mm_loadu_si128(block + 1), wanted);
    const int found =
        _mm_movemask_ps(_mm_castsi128_ps(low)) | (_mm_movemask_ps(_mm_castsi128_ps(high)) << 4);
    if (found != 0) return static_cast<int16_t>(i + __builtin_ctz(static_cast<unsigned>(found)));
  }
#endif
  for (; i < levelCount; ++i) {
    if (levelColors[i] == color) return static_cast<int16_t>(i);
  }
  return 0;
}

}  // namespace veldot
