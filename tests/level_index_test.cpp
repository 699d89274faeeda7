/*
 * Checks three ways of finding a colour's level, levelOf, LevelIndex and LevelLookup, against
 * firstMatch, a plain loop. The answer is the lowest index holding the colour, or 0 when none
 * does. Several tests share tables full of duplicates and probes that mix hits with misses. An
 * index is claimed, asked and released in that order, and a claim fails while another holder has
 * it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pattern/level_index.h"
#include "pattern/level_lookup.h"
#include "pattern/level_search.h"
#include "veldot.h"

namespace {

// The lookup in its plainest form, for the faster ones to agree with.
int16_t firstMatch(COLORREF color, const std::vector<COLORREF>& table, int16_t count) {
  // A zero or negative count skips the loop and gives 0, the same answer as a match at entry 0.
  for (int16_t i = 0; i < count; ++i) {
    if (table[static_cast<size_t>(i)] == color) return i;
  }
  return 0;
}

// count entries; every third colour repeats an earlier one, so duplicates are everywhere.
std::vector<COLORREF> tableWithDuplicates(int count) {
  std::vector<COLORREF> table;
  for (int i = 0; i < count; ++i) {
    // i / 2 is below i here, so the entry copied already exists. Entry 2 copies 1 and entry 5
    // copies 2, so 0x00010101 stands at 1, 2 and 5.
    table.push_back(i % 3 == 2 ? table[static_cast<size_t>(i / 2)]
                               : 0x00010101u * static_cast<COLORREF>(i));
  }
  return table;
}

// Every colour of the table, and colours in no entry, in an order that changes at every pixel.
std::vector<COLORREF> probes(const std::vector<COLORREF>& table) {
  std::vector<COLORREF> colors;
  for (int round = 0; round < 3; ++round) {
    for (size_t i = 0; i < table.size(); ++i) {
      colors.push_back(table[(i * 7 + static_cast<size_t>(round)) % table.size()]);
      // Even the last of 16384 entries stays below 0x41000000, so these colours are in no table.
      colors.push_back(0xFF000000u | static_cast<COLORREF>(i));
    }
  }
  return colors;
}

// Includes sizes just below, at and just above 8, 16 and 32, where a search in blocks would change
// its tail.
const int kTableSizes[] = {1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 100, 1000, 16384};

TEST(LevelSearch, AgreesWithTheFirstMatchAtEveryPositionAndCount) {
  for (int size : kTableSizes) {
    const std::vector<COLORREF> table = tableWithDuplicates(size);
    // Halving the count hides entries: with size 7 and count 3, entry 3 (0x00030303) must answer
    // 0.
    for (int16_t count : {int16_t(size), int16_t(size / 2), int16_t(0), int16_t(-1)}) {
      for (COLORREF color : probes(table)) {
        ASSERT_EQ(veldot::levelOf(color, table.data(), count), firstMatch(color, table, count))
            << "size " << size << " count " << count << " colour " << std::hex << color;
      }
    }
  }
}

TEST(LevelIndex, AnswersTheFirstMatchForEveryColour) {
  for (int size : kTableSizes) {
    const std::vector<COLORREF> table = tableWithDuplicates(size);
    const auto count = static_cast<int16_t>(size);
    veldot::LevelIndex* index = veldot::LevelIndex::claim(table.data(), count);
    ASSERT_NE(index, nullptr);
    for (COLORREF color : probes(table)) {
      ASSERT_EQ(index->find(color), firstMatch(color, table, count)) << size;
    }
    // Without this the claim for the next size would return null.
    index->release();
  }
}

TEST(LevelIndex, IsHeldByOneLookupAtATimeAndNotForTablesItCannotHold) {
  const std::vector<COLORREF> table = tableWithDuplicates(64);
  veldot::LevelIndex* index = veldot::LevelIndex::claim(table.data(), 64);
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(veldot::LevelIndex::claim(table.data(), 64), nullptr);
  // Released first, so the nulls below come from the count and not from the index being held.
  index->release();
  EXPECT_EQ(veldot::LevelIndex::claim(table.data(), 0), nullptr);
  EXPECT_EQ(veldot::LevelIndex::claim(nullptr, -3), nullptr);
  const std::vector<COLORREF> huge(veldot::LevelIndex::kMaxLevels + 1, 7);
  EXPECT_EQ(veldot::LevelIndex::claim(huge.data(), static_cast<int16_t>(huge.size())), nullptr);
}

TEST(LevelIndex, StaysRightAcrossManyRebuilds) {
  // More builds than the slots' stamps count, with tables that differ from build to build.
  for (int build = 0; build < 70000; ++build) {
    const COLORREF table[] = {static_cast<COLORREF>(build), 5, static_cast<COLORREF>(build + 1)};
    veldot::LevelIndex* index = veldot::LevelIndex::claim(table, 3);
    ASSERT_NE(index, nullptr);
    // At build 4 the table is 4, 5, 5, so 5 is found first at 1.
    ASSERT_EQ(index->find(static_cast<COLORREF>(build + 1)), build == 4 ? 1 : 2) << build;
    // build - 1 is in no entry except at build 6, where it is the 5 at index 1. At build 0 it
    // wraps to 0xFFFFFFFF.
    ASSERT_EQ(index->find(static_cast<COLORREF>(build - 1)), build == 6 ? 1 : 0) << build;
    index->release();
  }
}

TEST(LevelLookup, AgreesWithTheFirstMatchWithAndWithoutTheIndex) {
  for (int size : kTableSizes) {
    const std::vector<COLORREF> table = tableWithDuplicates(size);
    const auto count = static_cast<int16_t>(size);
    // A second lookup while the first holds the index searches instead, with the same answers.
    veldot::LevelLookup first(table.data(), count);
    veldot::LevelLookup second(table.data(), count);
    for (COLORREF color : probes(table)) {
      ASSERT_EQ(first(color), firstMatch(color, table, count)) << size;
      ASSERT_EQ(second(color), firstMatch(color, table, count)) << size;
      ASSERT_EQ(first(color), firstMatch(color, table, count)) << size;  // remembered
    }
  }
}

TEST(LevelLookup, NeverReadsAnEmptyTable) {
  for (int16_t count : {int16_t(0), int16_t(-1), int16_t(-32768)}) {
    veldot::LevelLookup lookup(nullptr, count);
    // 0 is asked before another colour can be remembered, and again after others.
    for (COLORREF color : {0u, 1u, 0xFFFFFFFFu, 0u}) EXPECT_EQ(lookup(color), 0);
  }
}

}  // namespace
