#include "separation_finder.h"

#include <gtest/gtest.h>

#include "support/drawn_stereogram.h"

namespace {

using veldot::host::Picture;

TEST(SeparationFinder, RecoversSeparationsToAFractionOfAPixel) {
  // Bands at whole separations and, oversampled four times, at quarter pixels.
  struct Case {
    int scale;
    double near, middle;
  };
  const int strip = 40;
  for (const Case c : {Case{1, 34, 37}, Case{4, 34.25, 36.75}}) {
    auto band = [&](int x) { return x < 160 ? strip : x < 280 ? c.middle : c.near; };
    const Picture picture = fixture::drawStereogram(400, 5, strip, c.scale, [&](int wideX) {
      return static_cast<int>(band(wideX / c.scale) * c.scale);
    });
    for (auto anchor : {veldot::host::PairAnchor::kRight, veldot::host::PairAnchor::kCentre}) {
      veldot::host::SeparationSearch search;
      search.shortest = 30;
      search.longest = strip;
      search.anchor = anchor;
      const std::vector<float> found = veldot::host::findSeparations(picture, search);
      for (int x : {100, 130, 220, 240, 340, 360}) {
        // Each pixel repeats the one a separation to its left: that pair is centred half of it
        // further left.
        const bool right = anchor == veldot::host::PairAnchor::kRight;
        const int at = right ? x : x - static_cast<int>(band(x) / 2);
        EXPECT_NEAR(found[2 * 400 + at], band(x), 0.15) << c.scale << " " << x << " " << right;
      }
    }
  }
}

}  // namespace
