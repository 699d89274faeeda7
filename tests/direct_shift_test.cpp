#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/surface/row_store.h"
#include "pattern/random_source.h"
#include "support/recording_platform.h"
#include "support/rows.h"
#include "veldot.h"

namespace {

using fake::CallKind;

// A depth colour that is in no entry of the level tables.
constexpr int kUnlisted = -1;
constexpr COLORREF kBlack = 0;
constexpr COLORREF kWhite = 0x00FFFFFF;

int16_t doit(fake::Window& window, int16_t stripWidth, const std::vector<COLORREF>& table) {
  return DOIT(window.hwnd(), window.hdc(), table.data(), stripWidth,
              static_cast<int16_t>(table.size()));
}

// Right after load the row store is all zeros.
class DirectShift : public ::testing::Test {
 protected:
  void SetUp() override { std::ranges::fill(veldot::rowStore().shiftColors, COLORREF{0}); }
};

struct ShiftRow {
  std::vector<int> levels;  // of the columns right of the strip
  std::string finished;
};

struct ShiftCase {
  std::string strip;
  int16_t width;
  int levelCount;
  std::vector<ShiftRow> rows;
};

TEST_F(DirectShift, EachDepthPixelRepeatsTheRowStripWidthMinusLevelToItsLeft) {
  const std::vector<int> flat8(8, 0);
  const ShiftCase cases[] = {
      {"RGBR", 12, 2, {{flat8, "RGBRRGBRRGBR"}, {flat8, "RGBRRGBRRGBR"}}},
      {"RGBR", 12, 2, {{{0, 0, 1, 1, 1, 0, 0, 0}, "RGBRRGRRGGRR"}, {flat8, "RGBRRGBRRGBR"}}},
      {"RGB", 8, 2, {{std::vector<int>(5, kUnlisted), "RGBRGBRG"}}},
      // A level at or above the strip width reaches right of the column, into the row above.
      {"RG", 10, 4, {{flat8, "RGRGRGRGRG"}, {{0, 0, 0, 3, 0, 0, 0, 0}, "RGRGRRRRRR"}}},
  };
  for (const ShiftCase& c : cases) {
    const auto height = static_cast<int16_t>(c.rows.size());
    fake::Window window(c.width, height);
    for (int16_t y = 0; y < height; ++y) {
      window.setRow(y, rows::stripAndLevels(c.strip, c.rows[size_t(y)].levels));
    }
    EXPECT_EQ(doit(window, static_cast<int16_t>(c.strip.size()), rows::levelTable(c.levelCount)),
              height);
    for (int16_t y = 0; y < height; ++y) {
      EXPECT_EQ(rows::names(window.row(y)), rows::names(rows::letters(c.rows[size_t(y)].finished)))
          << c.strip << " row " << y;
    }
  }
}

struct OrderCase {
  int16_t width;
  int16_t height;
  int16_t stripWidth;
};

// One rectangle query; per row the strip is read, then each depth pixel is read just before it
// is written, left to right. The strip is never written, even where it passes the window, and
// with a strip width of 0 or below the depth columns start at column 0.
TEST_F(DirectShift, ReadsTheStripThenReadsEachDepthPixelJustBeforeWritingIt) {
  const OrderCase cases[] = {{5, 2, 2}, {3, 2, 6}, {4, 1, 0}, {4, 1, -3}, {0, 2, 2}, {4, 0, 2}};
  for (const OrderCase& c : cases) {
    fake::Window window(c.width, c.height);
    std::vector<fake::Call> expected = {{CallKind::ClientRect}};
    for (int16_t y = 0; y < c.height; ++y) {
      for (int16_t x = 0; x < c.stripWidth; ++x) expected.push_back({CallKind::GetPixel, x, y});
      for (int16_t x = std::max<int16_t>(c.stripWidth, 0); x < c.width; ++x) {
        expected.push_back({CallKind::GetPixel, x, y});
        expected.push_back({CallKind::SetPixel, x, y});
      }
    }
    EXPECT_EQ(doit(window, c.stripWidth, rows::levelTable(1)), c.height);
    EXPECT_EQ(fake::withoutColours(window.calls), expected) << c.width << "/" << c.stripWidth;
  }
}

// Every call reseeds; one that takes no random dot leaves the source at the seed.
TEST_F(DirectShift, ReseedsBeforeTheFirstPixelAndDrawsOnlyForNegativeSources) {
  for (int16_t height : {int16_t{0}, int16_t{2}}) {
    fake::Window window(6, height);
    uint32_t stateAtFirstRead = 0;
    window.readOverride = [&](int16_t, int16_t) {
      if (window.calls.size() == 1) stateAtFirstRead = veldot::randomState().value;
      return rows::levelColour(0);
    };
    veldot::randomState().value = 0x5555;
    EXPECT_EQ(doit(window, 2, rows::levelTable(1)), height);
    EXPECT_EQ(veldot::randomState().value, 42u);
    if (height > 0) {
      EXPECT_EQ(stateAtFirstRead, 42u);
    }
  }
  std::vector<COLORREF> dots;
  for (int i = 0; i < 6; ++i) dots.push_back(SDITHCOL());
  EXPECT_EQ(dots, (std::vector<COLORREF>{kBlack, kBlack, kWhite, kWhite, kBlack, kBlack}));
}

// The most negative strip width wraps every source below zero: the whole area is random dots,
// drawn row by row from the top left, starting afresh from the seed.
TEST_F(DirectShift, MostNegativeStripWidthPaintsRandomDotsFromTheSeed) {
  fake::Window window(5, 3);
  SDITHCOL();
  EXPECT_EQ(doit(window, -32768, rows::levelTable(1)), 3);
  std::vector<COLORREF> painted;
  for (int16_t y = 0; y < 3; ++y) {
    for (COLORREF color : window.row(y)) painted.push_back(color);
  }
  EXPECT_EQ(std::vector<COLORREF>(painted.begin(), painted.begin() + 6),
            (std::vector<COLORREF>{kBlack, kBlack, kWhite, kWhite, kBlack, kBlack}));
  veldot::seedRandom(veldot::kKeySeed);
  for (COLORREF color : painted) EXPECT_EQ(color, SDITHCOL());
}

// shiftColors outlives the call: a strip width of 0 copies each column from the row above, and
// for a call's first row from the last row of the previous DOIT call, which another renderer's
// call in between leaves alone.
TEST_F(DirectShift, StripWidthZeroRepeatsWhatShiftColorsHolds) {
  fake::Window fresh(4, 2, rows::letter('Q'));
  doit(fresh, 0, rows::levelTable(1));
  for (int16_t y = 0; y < 2; ++y) EXPECT_EQ(fresh.row(y), std::vector<COLORREF>(4, kBlack));

  fake::Window first(10, 1);
  first.setRow(0, rows::stripAndLevels("RG", std::vector<int>(8, 0)));
  doit(first, 2, rows::levelTable(1));
  fake::Window other(10, 1);
  other.setRow(0, rows::stripAndLevels("XYZ", std::vector<int>(7, 0)));
  DOIT2(other.hwnd(), other.hdc(), rows::levelTable(1).data(), 3, 1);

  fake::Window second(10, 2);
  doit(second, 0, rows::levelTable(1));
  for (int16_t y = 0; y < 2; ++y) EXPECT_EQ(rows::names(second.row(y)), "R G R G R G R G R G");
}

// Sources far right of the row read the entry there; a sum past 32767 wraps below zero and
// takes a random dot.
TEST_F(DirectShift, HugeLevelsReadFarEntriesOrWrapToRandomDots) {
  veldot::rowStore().shiftColors[32767] = rows::letter('Y');
  fake::Window window(8, 1);
  window.setRow(0, rows::stripAndLevels("RG", {0, 32766, 32766, 0, 0, 0}));
  doit(window, 2, rows::levelTable(32767));
  const COLORREF R = rows::letter('R'), G = rows::letter('G'), Y = rows::letter('Y');
  EXPECT_EQ(window.row(0), (std::vector<COLORREF>{R, G, R, Y, kBlack, Y, kBlack, Y}));
}

TEST_F(DirectShift, WidestStripOnATinyWindowReadsItAllAndWritesNothing) {
  fake::Window window(3, 2);
  EXPECT_EQ(doit(window, 32767, rows::levelTable(1)), 2);
  EXPECT_EQ(window.callsOf(CallKind::GetPixel).size(), 2u * 32767u);
  EXPECT_TRUE(window.callsOf(CallKind::SetPixel).empty());
}

}  // namespace
