// How different two colours look to the separation finder: summed over the channels.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "veldot_host.h"

namespace veldot::host {

// 0 for equal colours, up to kMostColourDistance.
inline int colourDistance(uint32_t a, uint32_t b) {
  if (a == b) return 0;
  return std::abs(static_cast<int>(redOf(a)) - static_cast<int>(redOf(b))) +
         std::abs(static_cast<int>(greenOf(a)) - static_cast<int>(greenOf(b))) +
         std::abs(static_cast<int>(blueOf(a)) - static_cast<int>(blueOf(b)));
}

inline constexpr int kMostColourDistance = 3 * 255;

}  // namespace veldot::host
