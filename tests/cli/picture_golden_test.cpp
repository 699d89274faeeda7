// The command's picture code against its reference: the same PNG bytes written, the same
// pictures and failures read, the same depth levels cut.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "column_filter.h"
#include "default_settings.h"
#include "depth_levels.h"
#include "png_layout.h"
#include "png_reader.h"
#include "png_writer.h"
#include "reference/cli.h"
#include "stereogram.h"
#include "support/png_fixture.h"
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

// The reference's bytes for picture at the settings the present writer uses: level 4 without
// filters for palette and narrow grey rows; for 8-bit grey and RGB rows level 3 without filters
// or level 6 with them, as the trial decides, so either file will do.
void expectSameBytes(const Picture& picture, const std::string& what) {
  const std::vector<uint8_t> ours = veldot::image::encodePng(picture);
  const veldot::image::PngLayout layout = veldot::image::choosePngLayout(picture);
  if (layout.bitDepth != 8 || layout.type == veldot::image::PngColourType::kPalette) {
    ASSERT_EQ(ours, reference::encodePng(picture)) << what;
    return;
  }
  const auto plain = reference::encodePng(picture, veldot::image::PngWriteOptions{3, false});
  const auto filtered = reference::encodePng(picture, veldot::image::PngWriteOptions{6, true});
  ASSERT_TRUE(ours == plain || ours == filtered) << what;
}

TEST(PictureGolden, WritesTheSameBytes) {
  const std::vector<uint32_t> palettes[] = {
      {0x000000, 0xFFFFFF},  {0x000000},
      spread(4, 0x555555),   spread(16, 0x111111),
      spread(200, 0x010101), {0x0000FF, 0xFF0000},
      spread(3, 0x123456),   spread(16, 0x0A0B0C),
      spread(17, 0x0A0B0C),  spread(256, 0x0F0E0D),
      spread(257, 0x0F0E0D), spread(900, 0x13579B),
  };
  uint32_t seed = 0;
  for (const auto& colours : palettes) {
    for (int width : {1, 7, 8, 9, 17, 300}) {
      for (int longestRun : {1, 3, 40}) {
        expectSameBytes(runsOf(colours, width, 5, longestRun, ++seed),
                        std::to_string(colours.size()) + " colours, width " +
                            std::to_string(width) + ", runs " + std::to_string(longestRun));
      }
    }
  }
}

TEST(PictureGolden, FiltersSmoothColourRowsAndNotRandomOnes) {
  Picture smooth(300, 64);
  for (int y = 0; y < smooth.height; ++y) {
    for (int x = 0; x < smooth.width; ++x) {
      smooth.at(x, y) = veldot::host::rgb(x * 255 / 299, y * 4, (x + y) % 256);
    }
  }
  EXPECT_EQ(veldot::image::encodePng(smooth),
            reference::encodePng(smooth, veldot::image::PngWriteOptions{6, true}));
  const Picture noise = runsOf(spread(900, 0x13579B), 300, 64, 1, 9);
  EXPECT_EQ(veldot::image::encodePng(noise),
            reference::encodePng(noise, veldot::image::PngWriteOptions{3, false}));
}

TEST(PictureGolden, WritesTheSameBytesForStereograms) {
  Image depth(300, 40);
  for (int y = 0; y < depth.height; ++y) {
    for (int x = 0; x < depth.width; ++x) {
      const auto v = static_cast<uint16_t>(((x - 150) * (x - 150) + (y - 20) * (y - 20)) * 9);
      depth.at(x, y) = Rgba16{v, v, v, 0xFFFF};
    }
  }
  const veldot::host::RenderSettings settings = veldot::host::completeSettings({}, depth.width);
  for (const auto& dots :
       {std::vector<uint32_t>{0, 0xFFFFFF}, spread(8, 0x1F2E3D), spread(300, 7)}) {
    for (int oversample : {1, 3}) {
      expectSameBytes(
          veldot::host::renderStereogram(depth, settings, {dots, {}}, false, oversample),
          std::to_string(dots.size()) + " dots, oversampled " + std::to_string(oversample));
    }
  }
}

struct Kind {
  int colourType;
  int bitDepth;
};

fixture::PngPlan planOf(Kind kind, int width, int height, bool interlaced, uint32_t seed) {
  fixture::PngPlan plan{kind.colourType, kind.bitDepth, width, height, interlaced, {}, {}, {}};
  std::mt19937 random(seed);
  const uint32_t top = (1u << kind.bitDepth) - 1;
  const int count = width * height * fixture::channelsOf(kind.colourType);
  for (int i = 0; i < count; ++i)
    plan.samples.push_back(static_cast<uint16_t>(random() % (top + 1)));
  if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
    for (uint32_t entry = 0; entry <= top; ++entry) {
      for (int channel = 0; channel < 3; ++channel) {
        plan.paletteRgb.push_back(static_cast<uint8_t>(random()));
      }
    }
    if (seed % 2 == 0) plan.paletteAlpha = {0, 77, 255};
  }
  return plan;
}

std::string failureOf(const std::vector<uint8_t>& bytes, bool present) {
  try {
    if (present) {
      veldot::image::decodePng(bytes, "x.png");
    } else {
      reference::decodePng(bytes, "x.png");
    }
  } catch (const veldot::host::Error& failure) {
    return failure.what();
  }
  return "no failure";
}

TEST(PictureGolden, ReadsTheSamePicturesAndFailures) {
  const Kind kinds[] = {
      {PNG_COLOR_TYPE_GRAY, 1},        {PNG_COLOR_TYPE_GRAY, 2},
      {PNG_COLOR_TYPE_GRAY, 4},        {PNG_COLOR_TYPE_GRAY, 8},
      {PNG_COLOR_TYPE_GRAY, 16},       {PNG_COLOR_TYPE_GRAY_ALPHA, 8},
      {PNG_COLOR_TYPE_GRAY_ALPHA, 16}, {PNG_COLOR_TYPE_RGB, 8},
      {PNG_COLOR_TYPE_RGB, 16},        {PNG_COLOR_TYPE_RGB_ALPHA, 8},
      {PNG_COLOR_TYPE_RGB_ALPHA, 16},  {PNG_COLOR_TYPE_PALETTE, 1},
      {PNG_COLOR_TYPE_PALETTE, 4},     {PNG_COLOR_TYPE_PALETTE, 8},
  };
  uint32_t seed = 0;
  for (const Kind& kind : kinds) {
    for (bool interlaced : {false, true}) {
      for (int width : {1, 13, 64}) {
        const std::vector<uint8_t> file =
            fixture::encodePng(planOf(kind, width, 9, interlaced, ++seed));
        const Image ours = veldot::image::decodePng(file, "x.png");
        const Image theirs = reference::decodePng(file, "x.png");
        ASSERT_EQ(ours.width, theirs.width);
        ASSERT_EQ(ours.height, theirs.height);
        ASSERT_EQ(ours.pixels, theirs.pixels)
            << kind.colourType << "/" << kind.bitDepth << " interlaced " << interlaced;
        // Cut short anywhere, or with its image data spoilt, it fails alike.
        for (std::size_t keep : {file.size() / 3, file.size() / 2, file.size() - 13}) {
          const std::vector<uint8_t> cut(file.begin(),
                                         file.begin() + static_cast<std::ptrdiff_t>(keep));
          ASSERT_EQ(failureOf(cut, true), failureOf(cut, false)) << keep;
        }
        const std::vector<uint8_t> spoilt =
            fixture::withChunkData(file, "IDAT", {0x78, 0x9C, 0xFF, 0xFF, 0xFF});
        ASSERT_EQ(failureOf(spoilt, true), failureOf(spoilt, false));
      }
    }
  }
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
