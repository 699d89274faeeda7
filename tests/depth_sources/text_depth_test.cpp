// Text raises exactly the pixels FreeType's own rendering covers at least half, flat, centred
// and fitted; the bevel follows the exact distance to the background; bad text and fonts are
// refused.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "support/plain_distance.h"
#include "text_mask.h"
#include "veldot_depth_sources.h"

namespace {

using veldot::depth::DepthMap;
using veldot::depth::Error;
using veldot::depth::TextView;

// A 0/1 mask cut to the box of its set pixels.
struct Ink {
  // Defaults describe an empty box, which is what inkOf returns for a mask with no set pixel.
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> taken;
  // left and top are left out on purpose: the same glyph sits at one place in the picture and at
  // another in FreeType's bitmap, and only its shape has to agree.
  bool operator==(const Ink& other) const {
    return width == other.width && height == other.height && taken == other.taken;
  }
};

Ink inkOf(const std::vector<uint8_t>& mask, int width, int height) {
  // The box starts inside out, so the first set pixel replaces all four bounds. If none is set,
  // right stays -1, which marks the empty mask below.
  int left = width, right = -1, top = height, bottom = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!mask[y * width + x]) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  // Both bounds are inclusive, hence the + 1: columns 3 to 7 are 5 wide. For an empty mask these
  // sizes are not positive, so the next line discards them.
  Ink ink{left, top, right - left + 1, bottom - top + 1, {}};
  if (right < 0) return Ink{};
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) ink.taken.push_back(mask[y * width + x]);
  }
  return ink;
}

// The oracle: FreeType's rendering of one glyph at size pixels, thresholded at half coverage.
Ink freetypeInk(char32_t point, int size) {
  FT_Library library;
  FT_Face face;
  EXPECT_EQ(FT_Init_FreeType(&library), 0);
  EXPECT_EQ(FT_New_Face(library, veldot::depth::kDefaultFontPath, 0, &face), 0);
  // A width of 0 tells FreeType to use the height for both.
  FT_Set_Pixel_Sizes(face, 0, size);
  // The bitmap is read straight after this call, so the flags have to make FreeType render the
  // glyph as well as load it.
  EXPECT_EQ(FT_Load_Char(face, point, veldot::depth::kGlyphLoadFlags), 0);
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  std::vector<uint8_t> mask;
  for (unsigned y = 0; y < bitmap.rows; ++y) {
    for (unsigned x = 0; x < bitmap.width; ++x) {
      // Grey runs from 0 to 255, so 128 is the first value counted as half covered and 127 is out.
      // Rows are pitch bytes apart, which can be more than width.
      mask.push_back(bitmap.buffer[y * bitmap.pitch + x] >= 128);
    }
  }
  // FreeType's box can have edge rows or columns fainter than half; cutting again drops them, as
  // happens to the picture's mask. The bitmap belongs to the face, so this copy has to be made
  // before the face is released.
  const Ink ink = inkOf(mask, static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows));
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return ink;
}

// Everything else keeps its default, which the tests below lean on: no fixed size, so the text is
// fitted, no bevel, and a nearness of 65535.
TextView viewOf(int width, int height) {
  TextView view;
  view.width = width;
  view.height = height;
  return view;
}

std::vector<uint8_t> raised(const DepthMap& map, uint16_t nearness) {
  std::vector<uint8_t> mask;
  for (uint16_t value : map.nearness) {
    // This is the flatness check: any third value fails here, then counts as background in the
    // mask.
    EXPECT_TRUE(value == 0 || value == nearness) << value;
    mask.push_back(value == nearness);
  }
  return mask;
}

class GlyphPixels : public testing::TestWithParam<std::pair<char32_t, int>> {};

TEST_P(GlyphPixels, AreFreetypesHalfCoveredPixelsCentred) {
  const auto [point, size] = GetParam();
  TextView view = viewOf(180, 140);
  view.pixelSize = size;
  view.nearness = 50000;
  std::string utf8;
  if (point < 0x80) {
    utf8 = std::string(1, static_cast<char>(point));
  } else {
    // Two bytes hold code points up to U+07FF, enough for the list below: U+00E9 gives 0xC3 (0xC0
    // | 3) and 0xA9 (0x80 | 0x29).
    utf8 = {static_cast<char>(0xC0 | (point >> 6)), static_cast<char>(0x80 | (point & 0x3F))};
  }
  const DepthMap map = veldot::depth::depthFromText(utf8, view);
  const Ink ink = inkOf(raised(map, 50000), map.width, map.height);
  EXPECT_EQ(ink, freetypeInk(point, size));
  // Centred: equal room each side, the odd pixel to the right and below.
  EXPECT_EQ((180 - ink.width) / 2, ink.left);
  EXPECT_EQ((140 - ink.height) / 2, ink.top);
}

INSTANTIATE_TEST_SUITE_P(Glyphs, GlyphPixels,
                         testing::Values(std::pair{U'A', 64}, std::pair{U'g', 97},
                                         std::pair{U'@', 31}, std::pair{U'\u00e9', 120}));

TEST(TextDepth, FitsTheLimitingSideWithinTheMargin) {
  // 1280 x 800, margin 40: the ink stays inside 40..1240 x 40..760 and fills one of the two
  // within a few per cent (the next size up would not fit).
  for (const std::string text : {"HELLO", "Hi\nthere", "|"}) {
    const DepthMap map = veldot::depth::depthFromText(text, viewOf(1280, 800));
    const Ink ink = inkOf(raised(map, 65535), 1280, 800);
    EXPECT_GE(ink.left, 40) << text;
    EXPECT_GE(ink.top, 40) << text;
    EXPECT_LE(ink.left + ink.width, 1240) << text;
    EXPECT_LE(ink.top + ink.height, 760) << text;
    // That is at least 1164 columns or 698.4 rows. Either will do, because the text's proportions
    // decide which side runs out first.
    EXPECT_TRUE(ink.width >= 1200 * 0.97 || ink.height >= 720 * 0.97)
        << text << ": " << ink.width << " x " << ink.height;
  }
}

TEST(TextDepth, LinesAreCentredEachOnItsOwn) {
  TextView view = viewOf(300, 200);
  const DepthMap map = veldot::depth::depthFromText("I\nIIIII", view);
  // Each line's ink, row band by row band: the two bands are separated by empty rows.
  std::vector<std::pair<int, int>> bands;  // ink left and right of each band
  bool inBand = false;
  for (int y = 0; y < map.height; ++y) {
    int left = map.width, right = -1;
    for (int x = 0; x < map.width; ++x) {
      if (map.at(x, y) != 0) left = std::min(left, x), right = std::max(right, x);
    }
    if (right < 0) {
      inBand = false;
      continue;
    }
    // The first row with ink after an empty one opens a band; later rows only widen it.
    if (!inBand) bands.emplace_back(left, right);
    bands.back() = {std::min(bands.back().first, left), std::max(bands.back().second, right)};
    inBand = true;
  }
  ASSERT_EQ(bands.size(), 2u);
  EXPECT_LT(bands[0].second - bands[0].first, bands[1].second - bands[1].first);
  // Equal room means left = 299 - right, so the sum is 300: ink in columns 140 to 159 gives 140 +
  // 159 + 1. An odd ink width gives 299, within the tolerance.
  for (const auto& [left, right] : bands) EXPECT_NEAR(left + right + 1, 300, 2);
}

TEST(TextDepth, BevelRampsByTheExactDistanceToTheBackground) {
  TextView view = viewOf(90, 60);
  // The mask has to come from the flat picture, before bevel is set, since raised accepts no
  // intermediate values.
  const std::vector<uint8_t> mask = raised(veldot::depth::depthFromText("O", view), 65535);
  view.bevel = 6;
  view.nearness = 60000;
  const DepthMap bevelled = veldot::depth::depthFromText("O", view);
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 90; ++x) {
      const double d =
          std::sqrt(static_cast<double>(depth_test::plainSquaredDistance(mask, 90, 60, x, y)));
      // With a bevel of 6, d = 1 gives 60000 x 0.5 / 6 = 5000 and d = 2 gives 15000; from d = 6.5
      // inward the full 60000 holds.
      const double expected =
          mask[y * 90 + x] ? std::lround(60000 * std::min(1.0, (d - 0.5) / 6)) : 0;
      ASSERT_EQ(bevelled.at(x, y), expected) << x << ", " << y;
    }
  }
}

struct TextCase {
  const char* name;
  std::string text;
  std::function<void(TextView&)> change;
  Error::Kind kind;
  // Only a part of the message, so its remaining wording is free to change.
  std::string saying;
};

class RefusedText : public testing::TestWithParam<TextCase> {};

TEST_P(RefusedText, SaysWhyInOneLine) {
  const TextCase& refused = GetParam();
  TextView view = viewOf(120, 80);
  // The change runs here and not when the cases are listed, so NotAFont writes its file during its
  // own test.
  refused.change(view);
  try {
    veldot::depth::depthFromText(refused.text, view);
    FAIL() << "accepted";
  } catch (const Error& error) {
    EXPECT_EQ(error.kind(), refused.kind) << error.what();
    EXPECT_NE(std::string(error.what()).find(refused.saying), std::string::npos) << error.what();
  }
}

std::string notAFontPath() {
  const std::string path = testing::TempDir() + "not-a-font.ttf";
  // The unnamed stream closes at the end of this statement, so the text is on disk before the path
  // is handed out.
  std::ofstream(path) << "this is not a font\n";
  return path;
}

// Font files that cannot be used are Input errors; bad text and bad view settings are Usage
// errors. The overlong case is "/" (0x2F) spread over two bytes, which UTF-8 forbids.
INSTANTIATE_TEST_SUITE_P(
    Texts, RefusedText,
    testing::Values(
        TextCase{"MissingFont", "A", [](TextView& v) { v.fontPath = "/no/such/font.ttf"; },
                 Error::Kind::Input, "/no/such/font.ttf: no such font file"},
        TextCase{"NotAFont", "A", [](TextView& v) { v.fontPath = notAFontPath(); },
                 Error::Kind::Input, "not a font file"},
        TextCase{"OnlySpaces", " \n  ", [](TextView&) {}, Error::Kind::Usage, "draws nothing"},
        TextCase{"Empty", "", [](TextView&) {}, Error::Kind::Usage, "draws nothing"},
        TextCase{"NotUtf8", "A\xff", [](TextView&) {}, Error::Kind::Usage, "not valid UTF-8"},
        TextCase{"OverlongUtf8", "\xc0\xaf", [](TextView&) {}, Error::Kind::Usage,
                 "not valid UTF-8"},
        TextCase{"TooLong", std::string(10001, 'A'), [](TextView&) {}, Error::Kind::Usage,
                 "longer than"},
        TextCase{"NegativeBevel", "A", [](TextView& v) { v.bevel = -1; }, Error::Kind::Usage,
                 "bevel"},
        TextCase{"ZeroSize", "A", [](TextView& v) { v.pixelSize = 0; }, Error::Kind::Usage,
                 "font size"},
        TextCase{"ZeroPicture", "A", [](TextView& v) { v.height = 0; }, Error::Kind::Usage,
                 "picture size"}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

}  // namespace
