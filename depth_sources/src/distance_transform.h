// Exact squared Euclidean distance from each pixel to the nearest background pixel, in two
// separable passes of lower envelopes of parabolas, linear in the number of pixels.
#pragma once

#include <cstdint>
#include <vector>

namespace veldot::depth {

// For a width x height mask (non-zero: foreground), the squared distance in pixels from each
// pixel's centre to the nearest background pixel's centre: 0 on the background. Pixels beyond
// the picture count as background, so the picture's edge is an edge of what it shows.
std::vector<int64_t> squaredDistanceToBackground(const std::vector<uint8_t>& mask, int width,
                                                 int height);

}  // namespace veldot::depth
