// The pipeline's picture code against plain, step-by-step versions of its rules: the depth
// levels cut from luma, alpha and equal bands; the oversampled stereogram painted, rendered by
// the library and filtered in one window; columns narrowed by their average. (The codecs are
// held to libpng in tests/image/.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "column_filter.h"
#include "default_settings.h"
#include "depth_levels.h"
#include "host_window.h"
#include "key_pattern.h"
#include "level_colours.h"
#include "library_calls.h"
#include "oversampling.h"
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

// Nearness as the rule reads: luma by Rec. 601 (0.299 R + 0.587 G + 0.114 B, to the nearest
// whole number, halves up), turned over with invert, then scaled by alpha / 65535 to the nearest.
uint32_t plainNearness(const Rgba16& pixel, bool invert) {
  const uint64_t lumaThousandths = 299ull * pixel.r + 587ull * pixel.g + 114ull * pixel.b;
  uint64_t luma = lumaThousandths / 1000;
  if (lumaThousandths % 1000 >= 500) ++luma;
  const uint64_t toward = invert ? 65535 - luma : luma;
  const uint64_t scaled = toward * pixel.a;
  uint64_t nearness = scaled / 65535;
  if (2 * (scaled % 65535) >= 65535) ++nearness;
  return static_cast<uint32_t>(nearness);
}

// levelCount equal bands over nearness 0..65535: band L starts at the first nearness n with
// n * levelCount >= L * 65536, and a pixel's level is the last band starting at or below it.
std::vector<int16_t> plainDepthLevels(const Image& depth, int levelCount, bool invert) {
  std::vector<uint32_t> bandStarts;
  for (uint64_t level = 0; level < static_cast<uint64_t>(levelCount); ++level) {
    const uint64_t count = static_cast<uint64_t>(levelCount);
    bandStarts.push_back(static_cast<uint32_t>((level * 65536 + count - 1) / count));
  }
  std::vector<int16_t> levels;
  for (const Rgba16& pixel : depth.pixels) {
    const uint32_t nearness = plainNearness(pixel, invert);
    const auto after = std::upper_bound(bandStarts.begin(), bandStarts.end(), nearness);
    levels.push_back(static_cast<int16_t>(after - bandStarts.begin() - 1));
  }
  return levels;
}

TEST(PictureGolden, PlainNearnessKeepsGreyExactAndTransparentFar) {
  for (uint32_t v = 0; v <= 65535; v += 257) {
    const auto grey = static_cast<uint16_t>(v);
    EXPECT_EQ(plainNearness({grey, grey, grey, 0xFFFF}, false), v);
    EXPECT_EQ(plainNearness({grey, grey, grey, 0xFFFF}, true), 65535 - v);
    EXPECT_EQ(plainNearness({grey, grey, grey, 0}, true), 0u);
  }
}

TEST(PictureGolden, CutsTheDepthLevelsTheRuleGives) {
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
                plainDepthLevels(depth, levelCount, invert))
          << levelCount << " " << invert;
    }
  }
}

// Every grey, so every band boundary of every count, then lumas exactly half-way between whole
// numbers (299 x 500, 587 x 500 and 114 x 250 all end in 500), some behind partial alpha.
TEST(PictureGolden, CutsTheDepthLevelsTheRuleGivesAtEveryBoundaryAndTie) {
  Image depth(256, 257);
  for (int i = 0; i < 65536; ++i) {
    const auto v = static_cast<uint16_t>(i);
    depth.pixels[static_cast<std::size_t>(i)] = Rgba16{v, v, v, 0xFFFF};
  }
  for (int x = 0; x < 256; ++x) {
    const auto red = static_cast<uint16_t>(500 + 1000 * (x % 65));
    const auto green = static_cast<uint16_t>(500 + 1000 * (x % 7));
    const auto blue = static_cast<uint16_t>(250 + 500 * (x % 130));
    const uint16_t alpha = x % 4 == 3 ? static_cast<uint16_t>(32768 + x) : uint16_t{0xFFFF};
    const Rgba16 ties[] = {
        {red, 0, 0, alpha}, {0, green, 0, alpha}, {0, 0, blue, alpha}, {red, green, blue, alpha}};
    depth.at(x, 256) = ties[x % 4];
  }
  for (int levelCount : {1, 2, 3, 25, 255, 256, 4096, 32767}) {
    for (bool invert : {false, true}) {
      ASSERT_EQ(veldot::host::depthLevels(depth, levelCount, invert),
                plainDepthLevels(depth, levelCount, invert))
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

// Each aligned group of factor columns averaged, channel by channel, to the nearest.
Picture plainNarrowing(const Picture& wide, int factor) {
  Picture narrow(wide.width / factor, wide.height);
  for (int y = 0; y < narrow.height; ++y) {
    for (int x = 0; x < narrow.width; ++x) {
      uint32_t channels[3] = {};
      for (int shift = 0; shift < 3; ++shift) {
        double sum = 0;
        for (int i = 0; i < factor; ++i) sum += wide.at(x * factor + i, y) >> (8 * shift) & 0xFF;
        channels[shift] = static_cast<uint32_t>(std::lround(sum / factor));
      }
      narrow.at(x, y) = channels[2] << 16 | channels[1] << 8 | channels[0];
    }
  }
  return narrow;
}

// The oversampled stereogram as its rule reads, in one window: the key strip painted at its own
// width with every dot repeated oversample times, each depth pixel's level (from the cut the
// test above holds to its rule) over oversample columns, the library's renderer over the whole
// window, and the rows narrowed back.
Picture plainStereogram(const Image& depth, const veldot::host::RenderSettings& settings,
                        const veldot::host::KeyStrip& key, bool invert, int oversample) {
  const veldot::host::RenderSettings wide = veldot::host::oversampledSettings(settings, oversample);
  Picture strip(settings.stripWidth, depth.height);
  if (key.pattern) {
    strip = veldot::host::patternStrip(*key.pattern, settings.stripWidth, depth.height);
  } else {
    veldot::host::HostWindow painted(settings.stripWidth, depth.height);
    veldot::host::paintRandomStrip(painted, key.dots, settings.stripWidth);
    strip = painted.picture();
  }
  const std::vector<int16_t> levels = plainDepthLevels(depth, wide.levelCount, invert);
  veldot::host::HostWindow window(wide.stripWidth + depth.width * oversample, depth.height);
  for (int y = 0; y < depth.height; ++y) {
    for (int x = 0; x < wide.stripWidth; ++x) window.at(x, y) = strip.at(x / oversample, y);
    for (int x = 0; x < depth.width * oversample; ++x) {
      const int16_t level = levels[static_cast<std::size_t>(y) * depth.width + x / oversample];
      window.at(wide.stripWidth + x, y) = veldot::host::levelColour(level);
    }
  }
  veldot::host::runRenderer(window, wide, veldot::host::levelColourTable(wide.levelCount));
  return plainNarrowing(window.picture(), oversample);
}

TEST(PictureGolden, RendersTheStereogramsTheRuleGivesAtEveryOversampling) {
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
      {3000, 2800, 1, false, {0, 0xFFFFFF}},  // many bands of rows, the last one shorter
  };
  for (const Case& c : cases) {
    const Image depth = domeOverSlope(c.width, c.height);
    const veldot::host::RenderSettings settings = veldot::host::completeSettings({}, depth.width);
    const veldot::host::KeyStrip key{c.dots, {}};
    ASSERT_EQ(veldot::host::renderStereogram(depth, settings, key, c.invert, c.oversample).pixels,
              plainStereogram(depth, settings, key, c.invert, c.oversample).pixels)
        << c.width << "x" << c.height << " oversampled " << c.oversample;
  }
}

TEST(PictureGolden, NarrowsColumnsToTheirAverage) {
  // Every factor the renderer oversamples by and one past them; the extremes fill each channel's
  // sum to its top.
  const std::vector<uint32_t> extremes = {0xFFFFFF, 0, 0xFF00FF, 0x00FF00, 0xFEFFFE};
  for (const auto& colours : {spread(300, 0x010203), extremes}) {
    for (int factor : {1, 2, 3, 4, 5, 6, 7, 8, 9}) {
      const Picture wide = runsOf(colours, 24 * factor, 7, 3, 40u + factor);
      ASSERT_EQ(veldot::host::narrowColumns(wide, factor).pixels,
                plainNarrowing(wide, factor).pixels)
          << factor;
    }
  }
}

}  // namespace
