/*
 * Builds the white band with its two dots and stacks it on a stereogram. The dot diameter follows
 * from the separation and sets the band's height, so withGuideDots reads that height from the
 * finished band.
 */
#include "guide_dots.h"

#include <algorithm>

namespace veldot::host {

namespace {

constexpr uint32_t kBand = rgb(255, 255, 255);
constexpr uint32_t kDot = rgb(0, 0, 0);

void paintDisc(Picture& picture, int centreX2, int centreY2, int diameter) {
  // Coordinates doubled, so even diameters centre between pixels.
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const int dx = 2 * x + 1 - centreX2;
      const int dy = 2 * y + 1 - centreY2;
      // Both sides are doubled lengths, so the diameter stands for the doubled radius and the test
      // stays in whole numbers.
      if (dx * dx + dy * dy <= diameter * diameter) picture.at(x, y) = kDot;
    }
  }
}

}  // namespace

int guideDotDiameter(int separation) {
  return std::clamp(separation / 10, 3, 16);
}

Picture guideBand(int width, int separation) {
  const int diameter = guideDotDiameter(separation);
  const int bandHeight = 3 * diameter;
  Picture band(width, bandHeight, kBand);
  // Doubled centre: the picture's middle, less and plus half the separation.
  const int middle2 = width;
  // Width 640 and separation 90 give doubled centres 550 and 730, columns 275 and 365. bandHeight
  // is itself the doubled middle row.
  paintDisc(band, middle2 - separation, bandHeight, diameter);
  paintDisc(band, middle2 + separation, bandHeight, diameter);
  return band;
}

Picture withGuideDots(const Picture& stereogram, int separation) {
  const Picture band = guideBand(stereogram.width, separation);
  const int bandHeight = band.height;

  Picture framed(stereogram.width, bandHeight + stereogram.height);
  std::copy(band.pixels.begin(), band.pixels.end(), framed.pixels.begin());
  // Both pictures have the same width and are stored row after row, so appending the pixels stacks
  // them.
  std::copy(stereogram.pixels.begin(), stereogram.pixels.end(),
            framed.pixels.begin() + static_cast<std::ptrdiff_t>(band.pixels.size()));
  return framed;
}

}  // namespace veldot::host
