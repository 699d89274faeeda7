/*
 * Builds a sorted palette for a frame and finds colours in it by binary search. Up to 256 distinct
 * colours are kept as they are; one more switches to a fixed cube, and lookups then round the
 * colour to a cube entry first. Both functions ignore the top byte of a pixel.
 */
#include "frame_palette.h"

#include <algorithm>
#include <unordered_set>

namespace veldot::image {

namespace {

constexpr uint32_t kRgbMask = 0x00FFFFFF;
constexpr uint32_t kSteps[3] = {6, 7, 6};  // green gets the extra step: the eye sees it best

// The nearest of steps levels spread evenly over 0..255.
uint32_t stepOf(uint32_t value, uint32_t steps) {
  // Adding 127 rounds to the nearest step: of 6 steps, 100 gives (500 + 127) / 255 = 2.
  return (value * (steps - 1) + 127) / 255;
}

// The way back from stepOf: step 2 of 6 gives (510 + 2) / 5 = 102.
uint32_t levelOf(uint32_t step, uint32_t steps) {
  return (step * 255 + (steps - 1) / 2) / (steps - 1);
}

std::vector<uint32_t> colourCube() {
  std::vector<uint32_t> cube;
  for (uint32_t r = 0; r < kSteps[0]; ++r) {
    for (uint32_t g = 0; g < kSteps[1]; ++g) {
      for (uint32_t b = 0; b < kSteps[2]; ++b) {
        cube.push_back(rgb(levelOf(r, kSteps[0]), levelOf(g, kSteps[1]), levelOf(b, kSteps[2])));
      }
    }
  }
  // paletteIndexOf searches by halves and needs ascending order.
  std::sort(cube.begin(), cube.end());
  return cube;
}

// Uses the same steps and levels as colourCube, so the result is always an entry of the cube.
uint32_t nearestCubeColour(uint32_t colour) {
  return rgb(levelOf(stepOf(redOf(colour), kSteps[0]), kSteps[0]),
             levelOf(stepOf(greenOf(colour), kSteps[1]), kSteps[1]),
             levelOf(stepOf(blueOf(colour), kSteps[2]), kSteps[2]));
}

}  // namespace

FramePalette framePalette(const Picture& frame) {
  std::unordered_set<uint32_t> seen;
  // No masked colour equals this, so the first pixel is always recorded.
  uint32_t last = ~0u;
  for (uint32_t pixel : frame.pixels) {
    const uint32_t colour = pixel & kRgbMask;
    // Runs of one colour skip the set lookup.
    if (colour == last) continue;
    last = colour;
    if (seen.insert(colour).second && seen.size() > 256) return FramePalette{colourCube(), false};
  }
  FramePalette palette{std::vector<uint32_t>(seen.begin(), seen.end()), true};
  std::sort(palette.colours.begin(), palette.colours.end());
  return palette;
}

// With an exact palette, colour must come from the frame it was made for: lower_bound gives a
// place even when there is no match.
uint8_t paletteIndexOf(uint32_t colour, const FramePalette& palette) {
  colour &= kRgbMask;
  if (!palette.exact) colour = nearestCubeColour(colour);
  const auto place = std::lower_bound(palette.colours.begin(), palette.colours.end(), colour);
  return static_cast<uint8_t>(place - palette.colours.begin());
}

}  // namespace veldot::image
