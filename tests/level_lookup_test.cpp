#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "pattern/level_lookup.h"
#include "veldot.h"

namespace {

const std::vector<COLORREF> kTable = {0x000000FF, 0x0000FF00, 0x00FF0000, 0x0000FF00};

struct LookupCase {
  COLORREF color;
  int16_t levelCount;
  int16_t level;
};

TEST(LevelLookup, FirstMatchWithinCountElseZero) {
  const LookupCase cases[] = {
      {0x000000FF, 4, 0},                      // entry 0 is the far plane
      {0x00123456, 4, 0},                      // in no entry: far plane too
      {0x0000FF00, 4, 1},                      // duplicates: lowest index wins
      {0x00FF0000, 4, 2}, {0x00FF0000, 2, 0},  // entries at and beyond the count are ignored
      {0x0100FF00, 4, 0},                      // the high byte takes part
      {0xFFFFFFFF, 4, 0}, {0x0000FF00, 0, 0}, {0x0000FF00, -5, 0},
  };
  for (const LookupCase& c : cases) {
    EXPECT_EQ(GETLEVELNUM(c.color, kTable.data(), c.levelCount), c.level)
        << std::hex << c.color << " count " << std::dec << c.levelCount;
  }
}

TEST(LevelLookup, NonPositiveCountNeverReadsTheTable) {
  EXPECT_EQ(GETLEVELNUM(0, nullptr, 0), 0);
  EXPECT_EQ(GETLEVELNUM(0, nullptr, -32768), 0);
}

TEST(LevelLookup, AllOnesMatchesOnlyAnAllOnesEntry) {
  const std::vector<COLORREF> table = {0, 0x00FFFFFF, 0xFFFFFFFF};
  EXPECT_EQ(GETLEVELNUM(0xFFFFFFFF, table.data(), 3), 2);
}

TEST(LevelLookup, RememberedAnswerMatchesAFreshLookup) {
  veldot::LevelLookup lookup(kTable.data(), 4);
  for (COLORREF color : {0x0000FF00u, 0x0000FF00u, 0x00FF0000u, 0u, 0u, 0x000000FFu, 0x00FF0000u}) {
    EXPECT_EQ(lookup(color), veldot::levelOf(color, kTable.data(), 4));
  }
}

// The busy-map question skips the last colour remembered; mixed with the plain one, in either
// order, both must still give the first match.
TEST(LevelLookup, BusyMapAnswersMatchAFreshLookupMixedWithRememberedOnes) {
  veldot::LevelLookup lookup(kTable.data(), 4);
  const COLORREF colors[] = {0x0000FF00u, 0x00FF0000u, 0x0000FF00u, 0x00FF0000u,
                             0x00123456u, 0x000000FFu, 0x00FF0000u, 0x00FF0000u};
  for (int round = 0; round < 3; ++round) {
    for (size_t i = 0; i < std::size(colors); ++i) {
      const COLORREF color = colors[i];
      const bool busy = (i + static_cast<size_t>(round)) % 2 == 0;
      EXPECT_EQ(busy ? lookup.levelOnBusyMap(color) : lookup(color),
                veldot::levelOf(color, kTable.data(), 4))
          << std::hex << color;
    }
  }
}

}  // namespace
