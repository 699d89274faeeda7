#include "separation_finder.h"

#include <gtest/gtest.h>

#include <random>

#include "column_filter.h"

namespace {

using veldot::cli::Picture;

// A stereogram drawn the simplest way, at scale times the width: random dots scale pixels wide
// in the strip, then every pixel repeats the one separation(x) to its left (separations in
// pixels of the wide picture), and every scale columns are averaged back into one.
template <typename Separation>
Picture drawStereogram(int width, int height, int strip, int scale, Separation separation) {
  Picture wide(width * scale, height);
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
  return veldot::cli::narrowColumns(wide, scale);
}

int repeatDistance(const Picture& picture) {
  return veldot::cli::findRepeatDistance(veldot::cli::repeatProfile(picture));
}

TEST(SeparationFinder, FindsTheFarPlanesRepeatDistance) {
  for (int strip : {12, 40, 97}) {
    const Picture flat = drawStereogram(400, 20, strip, 1, [&](int) { return strip; });
    EXPECT_EQ(repeatDistance(flat), strip);
    // A raised band over a third of the picture does not move it, nor does the shift at which
    // both repeat (36 for 12 and 9).
    const Picture raised = drawStereogram(
        400, 20, strip, 1, [&](int x) { return x > 130 && x < 260 ? strip - strip / 4 : strip; });
    EXPECT_EQ(repeatDistance(raised), strip);
  }
  EXPECT_EQ(repeatDistance(Picture(6, 1)), 0);    // too narrow
  EXPECT_EQ(repeatDistance(Picture(200, 9)), 0);  // no dots
}

TEST(SeparationFinder, RecoversSeparationsToAFractionOfAPixel) {
  // Bands at whole separations and, oversampled four times, at quarter pixels.
  struct Case {
    int scale;
    double near, middle;
  };
  const int strip = 40;
  for (const Case c : {Case{1, 34, 37}, Case{4, 34.25, 36.75}}) {
    auto band = [&](int x) { return x < 160 ? strip : x < 280 ? c.middle : c.near; };
    const Picture picture = drawStereogram(400, 5, strip, c.scale, [&](int wideX) {
      return static_cast<int>(band(wideX / c.scale) * c.scale);
    });
    for (auto anchor : {veldot::cli::PairAnchor::kRight, veldot::cli::PairAnchor::kCentre}) {
      veldot::cli::SeparationSearch search;
      search.shortest = 30;
      search.longest = strip;
      search.anchor = anchor;
      const std::vector<float> found = veldot::cli::findSeparations(picture, search);
      for (int x : {100, 130, 220, 240, 340, 360}) {
        // Each pixel repeats the one a separation to its left: that pair is centred half of it
        // further left.
        const bool right = anchor == veldot::cli::PairAnchor::kRight;
        const int at = right ? x : x - static_cast<int>(band(x) / 2);
        EXPECT_NEAR(found[2 * 400 + at], band(x), 0.15) << c.scale << " " << x << " " << right;
      }
    }
  }
}

}  // namespace
