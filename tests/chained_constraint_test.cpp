#include <gtest/gtest.h>

#include <algorithm>
#include <random>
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

int16_t doit2(fake::Window& window, int16_t stripWidth, int levelCount) {
  const std::vector<COLORREF> table = rows::levelTable(levelCount);
  return DOIT2(window.hwnd(), window.hdc(), table.data(), stripWidth,
               static_cast<int16_t>(levelCount));
}

std::vector<int16_t> linksOfRow(int16_t width) {
  const int16_t* links = veldot::rowStore().chainLinks;
  return std::vector<int16_t>(links, links + std::max<int16_t>(width, 0));
}

// Right after load the row store is all zeros.
class ChainedConstraint : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ranges::fill(veldot::rowStore().chainColors, COLORREF{0});
    std::ranges::fill(veldot::rowStore().chainLinks, int16_t{0});
  }
  // Entries no row with a strip may read: a stray read shows as Z, a stray link leaves the row.
  static void fillWithStaleEntries() {
    std::ranges::fill(veldot::rowStore().chainColors, rows::letter('Z'));
    std::ranges::fill(veldot::rowStore().chainLinks, int16_t{32767});
  }
};

struct ChainCase {
  int16_t y;
  int16_t width;
  std::string strip;
  int levelCount;
  std::vector<int> levels;  // of the columns right of the strip
  std::string finished;
  std::vector<int16_t> links;  // after the link pass; empty where not checked
};

// Renders rows 0 .. y that all hold the case's strip and depth, and checks row y.
TEST_F(ChainedConstraint, LinksPairsIntoChainsAndResolvesThemFromTheRight) {
  const std::vector<int> flat12(12, 0), raised{0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0};
  const std::vector<int> cut{0, 0, 0, 0, 2, 0, 3, 3}, near{3, 3, 0, 0, 0, 0, 0, 0};
  const std::vector<int> atStrip{0, 0, 0, 0, 4, 4, 4, 4, 0, 0, 0, 0};
  const std::vector<int> unlisted{0, 0, kUnlisted, kUnlisted, kUnlisted, 0, 0, 0, 0, 0, 0, 0};
  const std::vector<int> narrow{0, 0, 1, 2, 1, 1, 0, 0, 0};
  const ChainCase cases[] = {
      {0,
       16,
       "ABCD",
       4,
       flat12,
       "ABCDABCDABCDABCD",
       {0, 1, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 12, 13, 14, 15}},
      {1,
       16,
       "ABCD",
       4,
       raised,
       "ABACDAACDACDABCD",
       {0, 1, 6, 7, 8, 9, 9, 10, 11, 12, 14, 15, 12, 13, 14, 15}},
      {2,
       16,
       "ABCD",
       4,
       raised,
       "ABCCDACCDACDACCD",
       {0, 1, 6, 7, 8, 9, 6, 10, 11, 12, 13, 15, 12, 14, 14, 15}},
      {3,
       16,
       "ABCD",
       4,
       {0, 0, 2, 2, 3, 3, 2, 2, 0, 0, 0, 0},
       "ABDDADDDDDCDCBCD",
       {0, 1, 6, 7, 4, 7, 8, 8, 9, 11, 12, 15, 14, 13, 14, 15}},
      // The link step cuts a link that jumps past the right partner.
      {1, 12, "ABCD", 4, cut, "ABCDADCDADDD", {0, 1, 6, 7, 8, 9, 6, 9, 8, 10, 11, 11}},
      {0, 12, "ABCD", 4, cut, "ABCDADCDADDD", {0, 1, 6, 7, 8, 9, 6, 9, 8, 11, 11, 11}},
      // A near surface next to the strip links strip column 3 on odd rows only.
      {0, 12, "ABCD", 4, near, "ABCDCCCDCCCD", {}},
      {1, 12, "ABCD", 4, near, "ABCBBBCDBBCD", {}},
      // A level equal to the strip width links nothing.
      {0,
       16,
       "ABCD",
       5,
       atStrip,
       "ABCDABCDABCDABCD",
       {0, 1, 6, 7, 8, 9, 6, 7, 8, 9, 14, 15, 12, 13, 14, 15}},
      {1,
       16,
       "ABCD",
       5,
       atStrip,
       "ABCDABCDABCDABCD",
       {0, 1, 6, 7, 8, 9, 6, 7, 8, 9, 14, 15, 12, 13, 14, 15}},
      {1, 16, "ABCD", 4, unlisted, "ABCDABCDABCDABCD", {}},
      {0, 12, "ABC", 3, narrow, "ABCCCCCCCCBC", {0, 1, 5, 6, 6, 5, 7, 8, 9, 11, 10, 11}},
      {1, 12, "ABC", 3, narrow, "ACCACCCBCBBC", {0, 4, 5, 3, 6, 6, 8, 9, 11, 10, 10, 11}},
      // An odd strip on the far plane links strip columns 3 and 4 on even rows, 2 to 4 on odd.
      {0,
       15,
       "ABCDE",
       1,
       std::vector<int>(10, 0),
       "ABCDEABCDEABCDE",
       {0, 1, 2, 8, 9, 10, 11, 12, 13, 14, 10, 11, 12, 13, 14}},
      {1,
       15,
       "ABCDE",
       1,
       std::vector<int>(10, 0),
       "ABCDEABCDEABCDE",
       {0, 1, 7, 8, 9, 10, 11, 12, 13, 14, 10, 11, 12, 13, 14}},
      // A strip wider than the window: nothing linked, the window written back as read.
      {0, 6, "ABCDEFGH", 1, {}, "ABCDEF", {0, 1, 2, 3, 4, 5}},
      {0, 1, "ABCD", 1, {}, "A", {0}},
  };
  for (const ChainCase& c : cases) {
    fillWithStaleEntries();
    fake::Window window(c.width, static_cast<int16_t>(c.y + 1));
    for (int16_t y = 0; y <= c.y; ++y) window.setRow(y, rows::stripAndLevels(c.strip, c.levels));
    EXPECT_EQ(doit2(window, static_cast<int16_t>(c.strip.size()), c.levelCount), c.y + 1);
    const std::string where =
        c.strip + " row " + std::to_string(c.y) + " width " + std::to_string(c.width);
    EXPECT_EQ(rows::names(window.row(c.y)), rows::names(rows::letters(c.finished))) << where;
    if (!c.links.empty()) {
      EXPECT_EQ(linksOfRow(c.width), c.links) << where;
    }
  }
}

struct OrderCase {
  int16_t width;
  int16_t height;
  int16_t stripWidth;
};

// Per row: the strip, then the depth pixels left to right (from column 0 for a strip width of 0
// or below), then every pixel of the row written once from the right edge to the left.
TEST_F(ChainedConstraint, WritesEachRowRightToLeftAfterAllItsReads) {
  const OrderCase cases[] = {{8, 2, 3}, {6, 1, 8}, {1, 1, 4}, {6, 2, 0},
                             {0, 2, 3}, {4, 0, 2}, {5, 1, -2}};
  for (const OrderCase& c : cases) {
    fake::Window window(c.width, c.height);
    std::vector<fake::Call> expected = {{CallKind::ClientRect}};
    for (int16_t y = 0; y < c.height; ++y) {
      for (int16_t x = 0; x < c.stripWidth; ++x) expected.push_back({CallKind::GetPixel, x, y});
      for (int16_t x = std::max<int16_t>(c.stripWidth, 0); x < c.width; ++x) {
        expected.push_back({CallKind::GetPixel, x, y});
      }
      for (int16_t x = c.width - 1; x >= 0; --x) expected.push_back({CallKind::SetPixel, x, y});
    }
    EXPECT_EQ(doit2(window, c.stripWidth, 1), c.height);
    EXPECT_EQ(fake::withoutColours(window.calls), expected) << c.width << "/" << c.stripWidth;
  }
}

// With no strip nothing is linked and every pixel gets what chainColors holds: black after load,
// else the last row of the previous call.
TEST_F(ChainedConstraint, StripWidthZeroWritesWhatChainColorsHolds) {
  fake::Window fresh(6, 2, rows::letter('Q'));
  EXPECT_EQ(doit2(fresh, 0, 1), 2);
  for (int16_t y = 0; y < 2; ++y) EXPECT_EQ(fresh.row(y), std::vector<COLORREF>(6, 0));

  fake::Window earlier(6, 1);
  earlier.setRow(0, rows::stripAndLevels("ABCD", {0, 0}));
  doit2(earlier, 4, 1);
  fake::Window later(6, 2);
  doit2(later, 0, 1);
  for (int16_t y = 0; y < 2; ++y) EXPECT_EQ(rows::names(later.row(y)), "A B C D A B");
}

TEST_F(ChainedConstraint, LeavesTheRandomSourceAlone) {
  fake::Window window(16, 2);
  window.setRow(0, rows::stripAndLevels("ABCD", std::vector<int>(12, 0)));
  veldot::randomState().value = 0x1234;
  doit2(window, 4, 4);
  EXPECT_EQ(veldot::randomState().value, 0x1234u);
}

// A negative strip width makes every separation negative: nothing is linked, and a repeat
// source that would lie past column 32767 leaves the entry as it is.
TEST_F(ChainedConstraint, MostNegativeStripWidthKeepsWhatChainColorsHolds) {
  fake::Window earlier(6, 1);
  earlier.setRow(0, rows::stripAndLevels("ABCD", {0, 0}));
  doit2(earlier, 4, 1);
  fake::Window window(6, 2);
  EXPECT_EQ(doit2(window, -32768, 1), 2);
  for (int16_t y = 0; y < 2; ++y) EXPECT_EQ(rows::names(window.row(y)), "A B C D A B");
  EXPECT_EQ(linksOfRow(6), (std::vector<int16_t>{0, 1, 2, 3, 4, 5}));
}

// Levels far above the strip width put the left partner right of the right one, both inside a
// wide row; such pairs constrain nothing and the row stays the plain repeat.
TEST_F(ChainedConstraint, PairsWithANegativeSeparationConstrainNothing) {
  for (int16_t y : {int16_t{0}, int16_t{1}}) {
    fake::Window window(60, static_cast<int16_t>(y + 1));
    for (int16_t row = 0; row <= y; ++row) {
      window.setRow(row, rows::stripAndLevels("ABCD", std::vector<int>(56, 30)));
    }
    doit2(window, 4, 31);
    std::string repeat;
    for (int x = 0; x < 60; ++x) repeat += "ABCD"[x % 4];
    EXPECT_EQ(rows::names(window.row(y)), rows::names(rows::letters(repeat)));
    for (int16_t x = 0; x < 60; ++x) EXPECT_EQ(veldot::rowStore().chainLinks[x], x);
  }
}

// In the widest windows a right partner past column 32767 would wrap negative; it lies beyond
// the row and is not linked, so the far plane still comes out as the plain repeat.
TEST_F(ChainedConstraint, WidestWindowRendersTheFarPlaneAsThePlainRepeat) {
  constexpr int16_t kWidth = 32767, kStrip = 20001;
  auto stripColour = [](int x) { return 0x00300000u + static_cast<COLORREF>(x); };
  fake::Window window(kWidth, 2);
  window.logging = false;
  for (int16_t y = 0; y < 2; ++y) {
    for (int16_t x = 0; x < kWidth; ++x) {
      window.at(x, y) = x < kStrip ? stripColour(x) : rows::levelColour(0);
    }
  }
  EXPECT_EQ(doit2(window, kStrip, 1), 2);
  for (int16_t y = 0; y < 2; ++y) {
    for (int16_t x = 0; x < kWidth; ++x) ASSERT_EQ(window.at(x, y), stripColour(x % kStrip)) << x;
  }
}

TEST_F(ChainedConstraint, WidestStripOnATinyWindowReadsItAllAndWritesTheWindowBack) {
  fake::Window window(2, 1);
  window.setRow(0, rows::letters("AB"));
  EXPECT_EQ(doit2(window, 32767, 1), 1);
  EXPECT_EQ(window.callsOf(CallKind::GetPixel).size(), 32767u);
  EXPECT_EQ(window.callsOf(CallKind::SetPixel).size(), 2u);
  EXPECT_EQ(rows::names(window.row(0)), "A B");
}

struct RandomRows {
  int16_t width;
  int16_t height;
  int16_t stripWidth;
  int levelCount;
};

// Fills each row with a strip of distinct letters and random levels below levelCount.
fake::Window randomWindow(const RandomRows& shape, std::mt19937& random) {
  fake::Window window(shape.width, shape.height);
  std::uniform_int_distribution<int> level(0, shape.levelCount - 1);
  for (int16_t y = 0; y < shape.height; ++y) {
    for (int16_t x = 0; x < shape.width; ++x) {
      window.at(x, y) = x < shape.stripWidth ? rows::letter(static_cast<char>('A' + x))
                                             : rows::levelColour(level(random));
    }
  }
  return window;
}

// Within the limits every pair inside the row ends with one colour, and every colour is the
// strip's.
TEST_F(ChainedConstraint, EveryPairInsideTheRowEndsWithOneColour) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> stripWidth(1, 9), width(0, 40);
  for (int trial = 0; trial < 300; ++trial) {
    const auto b = static_cast<int16_t>(stripWidth(random));
    const RandomRows shape{static_cast<int16_t>(width(random)), 3, b,
                           std::uniform_int_distribution<int>(1, b + 1)(random)};
    fake::Window window = randomWindow(shape, random);
    std::vector<std::vector<COLORREF>> depth;
    for (int16_t y = 0; y < shape.height; ++y) depth.push_back(window.row(y));
    doit2(window, b, shape.levelCount);
    for (int16_t y = 0; y < shape.height; ++y) {
      const std::vector<COLORREF> row = window.row(y);
      for (int x = 0; x < shape.width; ++x) {
        EXPECT_LT(row[size_t(x)] - rows::letter('A'), COLORREF(std::min<int>(b, shape.width)));
        if (x < b) continue;
        const int s = b - static_cast<int>(depth[size_t(y)][size_t(x)] - rows::levelColour(0));
        const int left = x - (s + (s & y & 1)) / 2, right = left + s;
        if (left >= 0 && right < shape.width) {
          EXPECT_EQ(row[size_t(left)], row[size_t(right)]) << "trial " << trial << " x " << x;
        }
      }
    }
  }
}

// Beyond the limits (negative strip widths, levels far above the strip width) every link still
// points at its own column or one right of it inside the row, and every pixel is written once.
TEST_F(ChainedConstraint, OutOfLimitRowsKeepLinksRightwardsInsideTheRow) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> stripWidth(-8, 8), width(0, 30), levelCount(1, 40);
  for (int trial = 0; trial < 300; ++trial) {
    const RandomRows shape{static_cast<int16_t>(width(random)), 2,
                           static_cast<int16_t>(stripWidth(random)), levelCount(random)};
    fake::Window window = randomWindow(shape, random);
    EXPECT_EQ(doit2(window, shape.stripWidth, shape.levelCount), 2);
    const std::vector<int16_t> links = linksOfRow(shape.width);
    for (int16_t x = 0; x < shape.width; ++x) {
      EXPECT_GE(links[size_t(x)], x) << "trial " << trial;
      EXPECT_LT(links[size_t(x)], shape.width) << "trial " << trial;
    }
    EXPECT_EQ(window.callsOf(CallKind::SetPixel).size(), size_t(2 * shape.width));
  }
}

}  // namespace
