#include "reveal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using veldot::host::PixelView;

// A stereogram drawn the simplest way: random dots in the strip, then every pixel repeats the one
// `separation(x, y)` to its left.
struct Stereogram {
  int width, height;
  std::vector<uint32_t> pixels;
  PixelView view() const { return {pixels.data(), width, height}; }
};

template <typename Separation>
Stereogram draw(int width, int height, int strip, Separation separation) {
  Stereogram picture{width, height, std::vector<uint32_t>(size_t(width) * height)};
  std::mt19937 random(7);
  for (int y = 0; y < height; ++y) {
    uint32_t* row = picture.pixels.data() + size_t(y) * width;
    for (int x = 0; x < width; ++x) {
      row[x] = x < strip ? (random() & 1 ? 0x00FFFFFFu : 0u) : row[x - separation(x, y)];
    }
  }
  return picture;
}

TEST(Reveal, FindsTheFarPlanesRepeatDistance) {
  for (int strip : {12, 40, 97}) {
    auto flat = draw(400, 20, strip, [&](int, int) { return strip; });
    EXPECT_EQ(veldot::host::findRepeatDistance(flat.view()), strip);
    // A raised square covering a third of the picture does not move it.
    auto raised = draw(400, 60, strip, [&](int x, int y) {
      return x > 130 && x < 260 && y > 20 && y < 40 ? strip - strip / 4 : strip;
    });
    EXPECT_EQ(veldot::host::findRepeatDistance(raised.view()), strip);
  }
}

TEST(Reveal, TooNarrowToTell) {
  std::vector<uint32_t> pixels(6, 0);
  EXPECT_EQ(veldot::host::findRepeatDistance({pixels.data(), 6, 1}), 0);
}

TEST(Reveal, RecoversEachSeparationAwayFromItsEdges) {
  const int strip = 40;
  // Three bands of depth, each wider than two strips.
  auto band = [](int x) { return x < 160 ? 0 : x < 280 ? 6 : 12; };
  auto picture = draw(400, 4, strip, [&](int x, int) { return strip - band(x); });
  veldot::host::RevealOptions options;
  options.stripWidth = strip;
  auto revealed = veldot::host::revealSeparations(picture.view(), options);
  for (int x : {60, 100, 120, 220, 240, 330, 350}) {
    // A pixel repeats the one a separation to its left: the pair is centred half of it left.
    const int centre = x - (strip - band(x)) / 2;
    EXPECT_NEAR(revealed.separation[size_t(3 * 400 + centre)], strip - band(x), 0.25) << x;
  }
}

TEST(Reveal, GreyIsBlackAtTheFarPlaneAndBrighterNearer) {
  veldot::host::RevealedDepth revealed;
  revealed.width = 4;
  revealed.height = 1;
  revealed.stripWidth = 40;
  revealed.minSeparation = 10;
  revealed.separation = {0, 40, 25, 10};
  EXPECT_EQ(veldot::host::separationsToGrey(revealed), (std::vector<uint8_t>{0, 0, 128, 255}));
}

}  // namespace
