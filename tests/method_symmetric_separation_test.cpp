/*
 * Checks RDSGEN's method 2, from its arithmetic up to painted rows. separationOf turns a column's
 * level into a distance, pairAround places two partners that far apart around the column, and the
 * row pass copies the left partner's colour to the right one. Columns are taken from left to
 * right, starting inside the strip, so a copied colour can be copied again further on. A pair is
 * skipped when its left partner lies left of the last one accepted, which makes the order of the
 * columns part of the result.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "render/symmetric_separation.h"
#include "support/method_run.h"
#include "support/rows.h"

namespace {

using methods::Args;
using rows::letter;
using rows::letters;
using rows::levelColour;
using rows::stripAndLevels;
using veldot::Pair;
using veldot::pairAround;
using veldot::separationOf;

class SymmetricSeparation : public methods::FreshRowStore {};

std::vector<int16_t> separations(Args args) {
  std::vector<int16_t> result;
  for (int16_t level = 0; level < args.levelCount; ++level) {
    result.push_back(separationOf(level, args.stripWidth, args.levelCount, args.depthDivisor));
  }
  return result;
}

TEST_F(SymmetricSeparation, SeparationFallsWithLevelAndFlattensWithTheDivisor) {
  // The values fit 2 * strip * (d * n - level) / (2 * d * n - level), cut to a whole number, with
  // d the divisor and n the level count. For level 1 that is 80 * 7 / 15 = 37 with divisor 1, and
  // 80 * 15 / 31 = 38 with divisor 2.
  EXPECT_EQ(separations({40, 8, 1}), (std::vector<int16_t>{40, 37, 34, 30, 26, 21, 16, 8}));
  EXPECT_EQ(separations({40, 8, 2}), (std::vector<int16_t>{40, 38, 37, 35, 34, 32, 30, 28}));
  EXPECT_EQ(separations({4, 4, 1}), (std::vector<int16_t>{4, 3, 2, 1}));
  // A separation of 0 is a valid result: the column is then paired with itself.
  EXPECT_EQ(separationOf(7, 4, 8, 1), 0);  // 8 / 9
}

TEST_F(SymmetricSeparation, FarPlaneIsTheStripWidthWithinTheLimit) {
  for (int16_t strip : {1, 4, 40, 1500}) {
    for (int16_t divisor : {1, 2, 5}) {
      for (int16_t count : {1, 2, 8}) {
        // Products past 16 bits are cut and no longer give the strip width, so they are left out:
        // 2 * 1500 * 2 * 8 = 48000 is skipped, 2 * 1500 * 5 * 2 = 30000 is tested. The product is
        // formed in int here, so the comparison itself does not overflow.
        if (2 * strip * divisor * count > 32767) continue;
        EXPECT_EQ(separationOf(0, strip, count, divisor), strip)
            << strip << " " << divisor << " " << count;
      }
    }
  }
}

TEST_F(SymmetricSeparation, PartnersLieEitherSideWithTheOddColumnOnTheRight) {
  struct Case {
    int16_t x, separation, width;
    std::optional<Pair> pair;
  };
  // The left partner is x minus half the separation, cut down, and the right one is the left plus
  // the whole separation. For 37 around column 20 that is 20 - 18 = 2 and 2 + 37 = 39.
  const Case cases[] = {
      {20, 30, 100, Pair{5, 35}},       {20, 37, 100, Pair{2, 39}},
      {20, 0, 100, Pair{20, 20}},       {1, 4, 100, std::nullopt},  // left partner -1
      {2, 4, 100, Pair{0, 4}},                                      // left partner 0 is inside
      {13, 4, 16, Pair{11, 15}},         // right partner on the last column
      {14, 4, 16, std::nullopt},         // right partner 16
      {32766, 40, 32767, std::nullopt},  // right partner past 32767 does not wrap into the row
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pairAround(c.x, c.separation, c.width), c.pair) << c.x << " " << c.separation;
  }
}

TEST_F(SymmetricSeparation, RowsCopyLeftPartnersToRightPartnersInOrder) {
  const COLORREF level3 = levelColour(3);
  struct Case {
    std::string what;
    std::vector<COLORREF> pixels;
    Args args;
    std::vector<COLORREF> painted;
  };
  // In the width 12 row, column 5 first copies D to column 7, then column 6's pair (5, 7)
  // overwrites it with B. Column 8 copies that B to 9, and column 9's pair (7, 11) is still
  // accepted because its left partner equals the last accepted one. In the width 16 row the same
  // pair is skipped, since column 8 at separation 1 has already raised the last left partner to 8.
  const Case cases[] = {
      {"raised area, width 16",
       stripAndLevels("ABCD", {0, 0, 3, 3, 3, 0, 0, 0, 0, 0, 0, 0}),
       {4, 4, 1},
       letters("ABCDABCCCCCDCCCD")},
      {"raised area, width 12",
       stripAndLevels("ABCD", {0, 0, 2, 2, 2, 0, 0, 0}),
       {4, 4, 1},
       letters("ABCDABCBCBCB")},
      {"far plane only",
       stripAndLevels("ABCD", {0, 0, 0, 0, 0, 0}),
       {4, 4, 1},
       letters("ABCDABCDAB")},
      // Strip column 1 is at level 3 (separation 1), so column 2 takes its colour; column 2's
      // own pair (left partner 0) lies below the last one accepted.
      {"strip dot in a level colour",
       {letter('A'), level3, letter('C'), letter('D'), levelColour(0), levelColour(0),
        levelColour(0), levelColour(0), levelColour(0), levelColour(0), levelColour(0),
        levelColour(0)},
       {4, 4, 1},
       {letter('A'), level3, level3, letter('D'), letter('A'), level3, level3, letter('D'),
        letter('A'), level3, level3, letter('D')}},
      // Column 6 at level 7 pairs with itself and still raises the last accepted left partner
      // to 6, so column 7's pair (5, 9) is skipped and column 9 keeps B instead of taking D.
      {"separation 0 counts as accepted",
       stripAndLevels("ABCD", {4, 0, 7, 0, 0, 0}),
       {4, 8, 1},
       letters("ABCDADCDAB")},
  };
  for (const Case& c : cases) {
    const std::vector<COLORREF> painted = render(c.pixels, 2, c.args);
    EXPECT_EQ(painted, c.painted) << c.what << ": " << rows::names(painted);
  }
}

// Method 2 would pair column 1 with column 2 here, because it takes levels from the strip too.
// Methods 1 and 3 use the strip for its colours alone, so the dot is repeated like any other
// colour.
TEST_F(SymmetricSeparation, MethodsOneAndThreeRepeatAStripDotInALevelColourPlainly) {
  const std::vector<COLORREF> pixels = {letter('A'),    levelColour(3), letter('C'),
                                        letter('D'),    levelColour(0), levelColour(0),
                                        levelColour(0), levelColour(0)};
  const std::vector<COLORREF> plain = {letter('A'), levelColour(3), letter('C'), letter('D'),
                                       letter('A'), levelColour(3), letter('C'), letter('D')};
  EXPECT_EQ(render(pixels, 1, {4, 4, 1}), plain);
  EXPECT_EQ(render(pixels, 3, {4, 4, 1}), plain);
}

}  // namespace
