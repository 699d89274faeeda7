// Depth pictures the round-trip tests render and reveal, drawn in code: nearness 0 (far) to 1.
#pragma once

#include <cmath>
#include <cstdint>

#include "veldot_host.h"

namespace scene {

inline veldot::host::Rgba16 grey(double nearness) {
  const auto value = static_cast<uint16_t>(std::lround(nearness * 65535));
  return {value, value, value, 0xFFFF};
}

inline double nearnessOf(const veldot::host::Rgba16& pixel) {
  return pixel.r / 65535.0;
}

// 480 x 100: two stacked terraces at the left (half near over columns 30..229, nearest over
// 80..179) and a ramp from far to nearest over columns 270..449, all in rows 15..84.
inline veldot::host::Image terracesAndRamp() {
  veldot::host::Image depth(480, 100);
  for (int y = 0; y < depth.height; ++y) {
    for (int x = 0; x < depth.width; ++x) {
      double nearness = 0;
      if (y >= 15 && y < 85) {
        if (x >= 30 && x < 230) nearness = 0.5;
        if (x >= 80 && x < 180) nearness = 1;
        if (x >= 270 && x < 450) nearness = (x - 270) / 179.0;
      }
      depth.at(x, y) = grey(nearness);
    }
  }
  return depth;
}

// width x height, nearness rising evenly from 0 in the top row to 1 in the bottom one.
inline veldot::host::Image verticalRamp(int width, int height) {
  veldot::host::Image depth(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) depth.at(x, y) = grey(y / (height - 1.0));
  }
  return depth;
}

}  // namespace scene
