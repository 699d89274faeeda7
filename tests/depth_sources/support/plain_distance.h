// The distance transform's plain definition, pixel by pixel: the oracle the fast transform and
// the bevelled text are held to.
#pragma once

#include <cstdint>
#include <vector>

namespace depth_test {

// The squared distance from pixel (x, y)'s centre to the nearest background centre of mask
// (width x height, nonzero for foreground), pixels beyond the picture being background; 0 for a
// background pixel.
int64_t plainSquaredDistance(const std::vector<uint8_t>& mask, int width, int height, int x, int y);

}  // namespace depth_test
