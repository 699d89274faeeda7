// Stereograms drawn the simplest way, for the finders' tests.
#pragma once

#include <random>

#include "column_filter.h"
#include "veldot_host.h"

namespace fixture {

// A stereogram drawn the simplest way, at scale times the width: random dots scale pixels wide
// in the strip, then every pixel repeats the one separation(x) to its left (separations in
// pixels of the wide picture), and every scale columns are averaged back into one.
template <typename Separation>
veldot::host::Picture drawStereogram(int width, int height, int strip, int scale,
                                     Separation separation) {
  veldot::host::Picture wide(width * scale, height);
  std::mt19937 random(7);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < wide.width; ++x) {
      if (x < strip * scale) {
        wide.at(x, y) = x % scale != 0 ? wide.at(x - 1, y) : random() & 1 ? 0xFFFFFFu : 0u;
      } else {
        wide.at(x, y) = wide.at(x - separation(x), y);
      }
    }
  }
  return veldot::host::narrowColumns(wide, scale);
}

}  // namespace fixture
