// reveal on pictures from other generators, with nothing told but the view: ramps, steps and
// boxes, whole-pixel and oversampled, wall- and cross-eyed, come back as depth whose order
// follows the true depth's; bold text comes back the right way out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/plain_stereogram.h"
#include "veldot_host.h"

namespace {

using veldot::host::Image;
using veldot::host::Picture;

constexpr int kWidth = 600, kHeight = 200;

Image imageOf(const Picture& picture) {
  Image image(picture.width, picture.height);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    const auto grey = static_cast<uint16_t>((picture.pixels[i] & 0xFF) * 257);
    image.pixels[i] = {grey, grey, grey, 0xFFFF};
  }
  return image;
}

// Bold block letters HI and a bar at full nearness, strokes 24 pixels wide, 110 high.
double text(int x, int y) {
  if (y < 45 || y >= 155) return 0;
  const bool h =
      (x >= 110 && x < 134) || (x >= 200 && x < 224) || (x >= 110 && x < 224 && y >= 88 && y < 112);
  const bool i = (x >= 308 && x < 332) || (x >= 270 && x < 370 && (y < 69 || y >= 131));
  const bool bar = x >= 420 && x < 490;
  return h || i || bar ? 1 : 0;
}

struct Scene {
  std::string name;
  plain::Depth depth;
  double least;  // the rank correlation it must reach
};

const Scene kScenes[] = {
    {"ramp across", [](int x, int) { return x / (kWidth - 1.0); }, 0.9},
    {"ramp down", [](int, int y) { return y / (kHeight - 1.0); }, 0.9},
    {"steps",
     [](int x, int) { return x < 150   ? 0.0
                             : x < 300 ? 1 / 3.0
                             : x < 450 ? 2 / 3.0
                                       : 1.0; }, 0.9},
    {"box", [](int x, int y) { return x >= 200 && x < 400 && y >= 50 && y < 150 ? 1.0 : 0.0; },
     0.9},
    // Strokes narrower than a window of pairs leave their edges to chance, and the pairs of a
    // plain generator beside them break: 0.67 to 0.93 over these generators.
    {"text", text, 0.6},
};

struct Generator {
  std::string name;
  plain::Geometry geometry;
};

const Generator kGenerators[] = {
    {"whole wall", {90, 0.3, false, 1, 11}},
    {"whole wall shallow", {120, 0.15, false, 1, 12}},
    {"whole cross", {80, 0.3, true, 1, 13}},
    {"oversampled wall", {100, 0.3, false, 4, 14}},
    {"oversampled cross", {90, 0.25, true, 3, 15}},
};

TEST(RevealForeign, TheDepthsOrderFollowsTheTruth) {
  for (const Generator& g : kGenerators) {
    for (const Scene& s : kScenes) {
      const Picture stereogram = plain::stereogram(kWidth, kHeight, s.depth, g.geometry);
      veldot::host::RevealOptions options;
      if (g.geometry.cross) options.view = "cross";
      const Picture revealed = veldot::host::revealDepth(imageOf(stereogram), options, s.name);
      // Pairs reach half the longest separation beyond each side.
      const int margin =
          plain::fineSeparation(g.geometry, g.geometry.cross ? 1 : 0) / g.geometry.oversample / 2 +
          4;
      std::vector<double> found, truth;
      for (int y = 0; y < kHeight; ++y) {
        for (int x = margin; x < kWidth - margin; ++x) {
          found.push_back(revealed.at(x, y) & 0xFF);
          truth.push_back(s.depth(x, y));
        }
      }
      const double r = plain::rankCorrelation(found, truth);
      EXPECT_GE(r, s.least) << g.name << ", " << s.name;
    }
  }
}

}  // namespace
