/*
 * Checks RDSGEN's method 3, first through its helpers and then as whole painted rows. For a column
 * right of the strip, rayClear tests the neighbours against a ray climbing by rayStepOf; if it is
 * clear, linkPair joins the column's two partners in methodLinks, and colours then follow the
 * links from right to left. The row arrays are shared and keep their contents after a call, so the
 * tests read them before rendering again.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "frame/surface/row_store.h"
#include "render/hidden_surface.h"
#include "support/method_run.h"
#include "support/rows.h"

namespace {

using methods::Args;
using rows::letters;
using rows::stripAndLevels;
using veldot::rayClear;
using veldot::rayStepOf;
using veldot::rowStore;

class HiddenSurface : public methods::FreshRowStore {};

TEST_F(HiddenSurface, RayStepFallsWithLevelAndRowWidthButStaysAtLeastOne) {
  struct Case {
    int16_t levelCount, width;
    std::vector<int16_t> steps;  // levels 0 .. levelCount - 1, depthDivisor 1
  };
  // The steps fit (2 * levelCount - level) * 8 / width, cut to a whole number: 64 / 12 gives 5 and
  // 40 / 12 gives 3. At width 160 the quotient 128 / 160 is 0 and is raised to 1.
  const Case cases[] = {
      {4, 12, {5, 4, 4, 3}},
      {4, 24, {2, 2, 2, 1}},
      {4, 40, {1, 1, 1, 1}},
      {8, 160, {1, 1, 1, 1, 1, 1, 1, 1}},
      {8, 64, {2, 1, 1, 1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    std::vector<int16_t> steps;
    for (int16_t level = 0; level < c.levelCount; ++level) {
      steps.push_back(rayStepOf(level, c.levelCount, 1, c.width));
    }
    EXPECT_EQ(steps, c.steps) << c.levelCount << " levels, width " << c.width;
  }
}

TEST_F(HiddenSurface, LinkStepWritesAtMostTwoEntries) {
  struct Case {
    std::string what;
    std::map<int16_t, int16_t> before;  // other entries of 0 .. 9 name themselves
    veldot::Pair pair;
    std::map<int16_t, int16_t> after;
  };
  // If the left partner's old link ends before the right partner, both the left partner and that
  // old target now name the right one. If it ends at or beyond the right partner, the left entry
  // stays and the right partner takes over the old target.
  const Case cases[] = {
      {"unlinked", {}, {2, 6}, {{2, 6}}},
      {"linked between", {{2, 4}, {4, 5}}, {2, 6}, {{2, 6}, {4, 6}}},
      {"linked to the right partner", {{2, 6}, {6, 9}}, {2, 6}, {{2, 6}, {6, 6}}},
      {"linked beyond", {{2, 8}, {6, 7}}, {2, 6}, {{2, 8}, {6, 8}}},
      {"separation 0", {{5, 7}}, {5, 5}, {{5, 7}}},
  };
  for (const Case& c : cases) {
    int16_t(&links)[veldot::kRowCapacity] = rowStore().methodLinks;
    // An entry naming its own column stands for no link.
    for (int16_t x = 0; x < 10; ++x) links[x] = x;
    for (auto [x, to] : c.before) links[x] = to;
    veldot::linkPair(links, c.pair);
    std::vector<int16_t> expected;
    for (int16_t x = 0; x < 10; ++x) expected.push_back(c.after.contains(x) ? c.after.at(x) : x);
    EXPECT_EQ(entries(links, 10), expected) << c.what;
  }
}

TEST_F(HiddenSurface, RaisedAreaLinksRightwardAndResolvesFromTheRight) {
  // Column 8 (separation 2) links 7 to 9. Column 9 (separation 4) then pairs 7 with 11, so 7 and 9
  // both name 11 and end up with its D.
  const auto painted = render(stripAndLevels("ABCD", {0, 0, 2, 2, 2, 0, 0, 0}), 3, {4, 4, 1});
  EXPECT_EQ(painted, letters("ABCDADADADCD")) << rows::names(painted);
  // Strip columns 2 and 3 are linked to 6 and 7 and keep C and D.
  EXPECT_EQ(entries(rowStore().methodLinks, 12),
            (std::vector<int16_t>{0, 1, 6, 7, 4, 7, 8, 11, 8, 11, 10, 11}));
  EXPECT_EQ(entries(rowStore().depthRow, 12),
            (std::vector<int16_t>{0, 0, 0, 0, 0, 0, 2, 2, 2, 0, 0, 0}));
}

TEST_F(HiddenSurface, NearerNeighboursHideColumnsFromOneEye) {
  std::vector<int> levels(32, 0);
  // The vector starts at column 8, after the strip, so this raises columns 18 to 25.
  for (int x = 18; x < 26; ++x) levels[x - 8] = 3;
  const auto painted = render(stripAndLevels("ABCDEFGH", levels), 3, {8, 4, 1});
  EXPECT_EQ(painted, letters("ABCDEFGH ACDBEFGH ACDBCDBC DBCDEFGH DBCDEFGH"))
      << rows::names(painted);

  // The row's levels stay in depthRow, so the test can be asked again, column by column.
  const auto& depthRow = rowStore().depthRow;
  struct Case {
    int16_t x;
    bool clear;
  };
  const Case cases[] = {
      {17, false},  // reach 1: ray 1, column 18 at 3
      {16, false},  // reach 2: ray 2
      {15, true},   // reach 3: ray 3, not below column 18's 3; then the ray reaches 4
      {18, true},  {25, true}, {26, false}, {27, false}, {28, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rayClear(depthRow, c.x, 40, depthRow[c.x], 4, 1), c.clear) << "column " << c.x;
  }
  const auto& links = rowStore().methodLinks;
  // Column 25 links 24 to 27, and column 28's pair (24, 32) moves both on to 32. Column 31's pair
  // (27, 35) then moves 27 and 32 to 35. Hidden columns 26 and 27 add no pairs.
  EXPECT_EQ(links[24], 32);
  EXPECT_EQ(links[27], 35);
  EXPECT_EQ(links[32], 35);
}

TEST_F(HiddenSurface, LinkStepDropsALinkOfTheRightPartner) {
  // Column 16's pair (13, 20) leaves 18 linked to 20, and column 17's pair (13, 21) links 20 to
  // 21. These are the links that column 19 meets.
  const auto painted = render(
      stripAndLevels("ABCDEFGH", {4, 4, 4, 4, 4, 4, 1, 3, 1, 0, 1, 4, 4, 4, 4, 3}), 3, {8, 5, 1});
  EXPECT_EQ(painted, letters("ABCDEFGH GGGGGHGG AGGHGHGH")) << rows::names(painted);
  // Column 19's pair (18, 20) dropped the link 20 -> 21; column 21 then linked 20 to 22.
  EXPECT_EQ(rowStore().methodLinks[18], 20);
  EXPECT_EQ(rowStore().methodLinks[20], 22);
}

TEST_F(HiddenSurface, RowsWithoutPairsComeBackAsThePlainRepeat) {
  struct Case {
    std::string what;
    std::vector<COLORREF> pixels;
    std::string painted;
  };
  // Far-plane pairs lie one strip width apart, such as (2, 6), and those columns already share a
  // colour in the repeat.
  const Case cases[] = {
      {"far plane only", stripAndLevels("ABCD", {0, 0, 0, 0, 0, 0, 0, 0}), "ABCDABCDABCD"},
      {"strip as wide as the row", letters("ABCD"), "ABCD"},
      {"strip wider than the row", letters("ABC"), "ABC"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(render(c.pixels, 3, {4, 4, 1}), letters(c.painted)) << c.what;
  }
}

}  // namespace
