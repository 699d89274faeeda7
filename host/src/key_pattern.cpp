/*
 * Resamples a tile to the strip's width by nearest neighbour and repeats it downwards. Both public
 * functions go through paintStripRow, so a row made alone equals the same row of the whole strip.
 */
#include "key_pattern.h"

#include <algorithm>

namespace veldot::host {

namespace {

// The tile's rows once scaled to the strip's width.
long long scaledTileHeight(const Image& tile, int stripWidth) {
  // Rounded to the nearest row: a 300x200 tile on a 100-wide strip gives (20000 + 150) / 300 = 67.
  // The minimum of 1 keeps very flat tiles from causing a division by zero in paintStripRow.
  return std::max<long long>(
      1, (static_cast<long long>(tile.height) * stripWidth + tile.width / 2) / tile.width);
}

void paintStripRow(const Image& tile, int stripWidth, long long scaledHeight, int y,
                   uint32_t* out) {
  // With 67 scaled rows of a 200-row tile, y = 66 reads tile row 197 and y = 67 starts again at 0.
  const auto tileY = static_cast<int>(y % scaledHeight * tile.height / scaledHeight);
  for (int x = 0; x < stripWidth; ++x) {
    const auto tileX = static_cast<int>(static_cast<long long>(x) * tile.width / stripWidth);
    const Rgba16& pixel = tile.at(tileX, tileY);
    out[x] = rgb(pixel.r >> 8, pixel.g >> 8, pixel.b >> 8);
  }
}

}  // namespace

Picture patternStrip(const Image& tile, int stripWidth, int height) {
  const long long scaledHeight = scaledTileHeight(tile, stripWidth);
  Picture strip(stripWidth, height);
  for (int y = 0; y < height; ++y)
    paintStripRow(tile, stripWidth, scaledHeight, y, &strip.at(0, y));
  return strip;
}

void patternStripRow(const Image& tile, int stripWidth, int y, uint32_t* out) {
  paintStripRow(tile, stripWidth, scaledTileHeight(tile, stripWidth), y, out);
}

}  // namespace veldot::host
