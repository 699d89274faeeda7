// Recovering the depth a stereogram carries: for each pixel, the repeat distance at which its row
// matches itself best over a small window. Works on any random-dot or textured stereogram whose
// matching pixels are equal or, after filtering, close in colour.
#pragma once

#include <cstdint>
#include <vector>

namespace veldot::host {

// A picture as 0x00BBGGRR pixels, row-major, width per row.
struct PixelView {
  const uint32_t* pixels;
  int width;
  int height;
};

// The repeat distance of the far plane: the shortest shift at which the rows match themselves
// about as well as at the best shift. 0 when the picture is too narrow to tell.
int findRepeatDistance(PixelView picture);

struct RevealOptions {
  // The far plane's repeat distance; 0 finds it with findRepeatDistance.
  int stripWidth = 0;
  // Shortest separation searched; 0 means a quarter of the strip width.
  int minSeparation = 0;
  // Pixels compared on each side of the pair.
  int halfWindow = 4;
};

struct RevealedDepth {
  int width = 0;
  int height = 0;
  int stripWidth = 0;
  int minSeparation = 0;
  // Per pixel, the separation found, to a fraction of a pixel; 0 where no pair fits in the row.
  std::vector<float> separation;
};

RevealedDepth revealSeparations(PixelView picture, const RevealOptions& options);

// Separations as 8-bit depth, brighter nearer: the strip width (far plane) is black and the
// shortest separation searched is white; pixels without a pair are black.
std::vector<uint8_t> separationsToGrey(const RevealedDepth& revealed);

}  // namespace veldot::host
