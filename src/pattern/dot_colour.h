// A random black-or-white dot.
#pragma once

#include <cstdint>

#include "veldot.h"

namespace veldot {

inline constexpr COLORREF kWhite = 0x00FFFFFF;
inline constexpr COLORREF kBlack = 0x00000000;
// The largest draw that still gives a black dot.
inline constexpr int16_t kDotThreshold = 16300;

// One draw from the random source: white above the threshold, black at or below it.
COLORREF randomDot();

}  // namespace veldot
