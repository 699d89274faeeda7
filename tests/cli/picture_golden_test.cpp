// The pipeline's picture code against its references: the same depth levels cut, the same
// stereograms rendered and columns narrowed. (The codecs are held to libpng in tests/image/.)
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "column_filter.h"
#include "default_settings.h"
#include "depth_levels.h"
#include "reference/picture_pipeline.h"
#include "stereogram.h"
#include "veldot_host.h"

namespace {

using veldot::host::Image;
using veldot::host::Picture;
using veldot::host::Rgba16;

// width x height pixels drawn from colours in runs of 1 to longestRun, some with a high byte.
Picture runsOf(const std::vector<uint32_t>& colours, int width, int height, int longestRun,
               uint32_t seed) {
  std::mt19937 random(seed);
  Picture picture(width, height);
  uint32_t colour = 0;
  int left = 0;
  for (uint32_t& pixel : picture.pixels) {
    if (left-- <= 0) {
      colour = colours[random() % colours.size()] | (random() % 5 == 0 ? 0x5A000000u : 0);
      left = static_cast<int>(random() % static_cast<uint32_t>(longestRun));
    }
    pixel = colour;
  }
  return picture;
}

std::vector<uint32_t> spread(int count, uint32_t step) {
  std::vector<uint32_t> colours;
  for (int i = 0; i < count; ++i) colours.push_back((static_cast<uint32_t>(i) * step) & 0xFFFFFF);
  return colours;
}

TEST(PictureGolden, CutsTheSameDepthLevels) {
  std::mt19937 random(5);
  Image depth(257, 31);
  Rgba16 pixel{};
  int left = 0;
  for (Rgba16& out : depth.pixels) {
    if (left-- <= 0) {
      pixel = Rgba16{static_cast<uint16_t>(random()), static_cast<uint16_t>(random()),
                     static_cast<uint16_t>(random()),
                     random() % 3 == 0 ? static_cast<uint16_t>(random()) : uint16_t{0xFFFF}};
      if (random() % 9 == 0) pixel = Rgba16{0, 0, 0, 0};
      left = static_cast<int>(random() % 12);
    }
    out = pixel;
  }
  for (int levelCount : {1, 2, 25, 255, 32767}) {
    for (bool invert : {false, true}) {
      ASSERT_EQ(veldot::host::depthLevels(depth, levelCount, invert),
                reference::depthLevels(depth, levelCount, invert))
          << levelCount << " " << invert;
    }
  }
}

TEST(PictureGolden, GivingTheDepthMapAwayRendersTheSameStereogram) {
  Image depth(120, 20);
  for (int i = 0; i < static_cast<int>(depth.pixels.size()); ++i) {
    const auto v = static_cast<uint16_t>((i % 120) * 500);
    depth.pixels[static_cast<std::size_t>(i)] = Rgba16{v, v, v, 0xFFFF};
  }
  const veldot::host::RenderSettings settings = veldot::host::completeSettings({}, depth.width);
  const veldot::host::KeyStrip key{{0, 0xFFFFFF}, {}};
  const Picture kept = veldot::host::renderStereogram(depth, settings, key, false);
  Image given = depth;
  EXPECT_EQ(veldot::host::renderStereogram(std::move(given), settings, key, false).pixels,
            kept.pixels);
}

// A dome over a slope, so every band of rows holds depth.
Image domeOverSlope(int width, int height) {
  Image depth(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int dx = x - width / 2;
      const int dy = (y % 400) - 200;
      const int dome = std::max(0, 40000 - dx * dx - dy * dy);
      const auto v = static_cast<uint16_t>(std::min(65535, dome + x * 7));
      depth.at(x, y) = Rgba16{v, v, v, 0xFFFF};
    }
  }
  return depth;
}

TEST(PictureGolden, RendersTheSameStereogramsAtEveryOversampling) {
  struct Case {
    int width, height, oversample;
    bool invert;
    std::vector<uint32_t> dots;
  };
  const Case cases[] = {
      {300, 60, 1, false, {0, 0xFFFFFF}},
      {300, 60, 2, true, {0, 0xFFFFFF}},
      {300, 60, 3, false, spread(8, 0x1F2E3D)},
      {301, 45, 8, false, {0, 0xFFFFFF}},
      {240, 33, 5, true, spread(300, 7)},
      {3000, 2800, 1, false, {0, 0xFFFFFF}},  // three bands of rows, the last one shorter
  };
  for (const Case& c : cases) {
    const Image depth = domeOverSlope(c.width, c.height);
    const veldot::host::RenderSettings settings = veldot::host::completeSettings({}, depth.width);
    const veldot::host::KeyStrip key{c.dots, {}};
    ASSERT_EQ(veldot::host::renderStereogram(depth, settings, key, c.invert, c.oversample).pixels,
              reference::renderStereogram(depth, settings, key, c.invert, c.oversample).pixels)
        << c.width << "x" << c.height << " oversampled " << c.oversample;
  }
}

TEST(PictureGolden, NarrowsColumnsAlike) {
  for (int factor : {1, 2, 3, 8}) {
    const Picture wide = runsOf(spread(300, 0x010203), 24 * factor, 7, 3, 40u + factor);
    ASSERT_EQ(veldot::host::narrowColumns(wide, factor).pixels,
              reference::narrowColumns(wide, factor).pixels)
        << factor;
  }
}

}  // namespace
