/*
 * Builds a key strip by working backwards from each strip pixel to the tile pixel it shows.
 */
#include "key_pattern.h"

#include <algorithm>

namespace veldot::cli {

Picture patternStrip(const Image& tile, int stripWidth, int height) {
  // Rounded to the nearest row: a 200 x 100 tile in a strip 90 wide gives 9100 / 200 = 45. At
  // least 1, because the loop divides by it.
  const long long scaledHeight = std::max<long long>(
      1, (static_cast<long long>(tile.height) * stripWidth + tile.width / 2) / tile.width);
  Picture strip(stripWidth, height);
  for (int y = 0; y < height; ++y) {
    const auto tileY = static_cast<int>(y % scaledHeight * tile.height / scaledHeight);
    for (int x = 0; x < stripWidth; ++x) {
      const auto tileX = static_cast<int>(static_cast<long long>(x) * tile.width / stripWidth);
      const Rgba16& pixel = tile.at(tileX, tileY);
      strip.at(x, y) = rgb(pixel.r >> 8, pixel.g >> 8, pixel.b >> 8);
    }
  }
  return strip;
}

}  // namespace veldot::cli
