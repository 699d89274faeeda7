/*
 * Widens a picture by repeating each column and narrows it by averaging groups of columns, so that
 * narrowing a widened picture by the same factor restores its red, green and blue values.
 */
#include "column_filter.h"

namespace veldot::cli {

Picture widenColumns(const Picture& picture, int factor) {
  Picture wide(picture.width * factor, picture.height);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < wide.width; ++x) wide.at(x, y) = picture.at(x / factor, y);
  }
  return wide;
}

// The factor must be at least 1. Columns left over at the right are dropped: width 10 and factor 4
// give 2 columns, and the last 2 are not read.
Picture narrowColumns(const Picture& picture, int factor) {
  Picture narrow(picture.width / factor, picture.height);
  // Adding half the divisor rounds to nearest: a sum of 6 over 4 columns gives (6 + 2) / 4 = 2,
  // not 1.
  const auto half = static_cast<uint32_t>(factor / 2);
  const auto count = static_cast<uint32_t>(factor);
  for (int y = 0; y < narrow.height; ++y) {
    for (int x = 0; x < narrow.width; ++x) {
      uint32_t red = 0, green = 0, blue = 0;
      for (int i = 0; i < factor; ++i) {
        const uint32_t colour = picture.at(x * factor + i, y);
        red += redOf(colour);
        green += greenOf(colour);
        blue += blueOf(colour);
      }
      narrow.at(x, y) = rgb((red + half) / count, (green + half) / count, (blue + half) / count);
    }
  }
  return narrow;
}

}  // namespace veldot::cli
