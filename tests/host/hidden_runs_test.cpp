// Hidden surfaces worked out a run of one level at a time, at any oversampling factor, held to
// the plain way: widen the row column by column, walk both rays from every column, redraw the
// columns hidden from the right eye one by one.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "depth_levels.h"
#include "fixed_mix.h"
#include "hidden_surfaces.h"
#include "level_runs.h"
#include "veldot_host.h"

namespace {

using veldot::host::LevelRun;
using veldot::host::LevelSpan;

std::vector<int16_t> widened(const std::vector<int16_t>& levels, int factor) {
  std::vector<int16_t> wide;
  for (int16_t level : levels) wide.insert(wide.end(), static_cast<std::size_t>(factor), level);
  return wide;
}

// Whether some column t away on side (+1: right) stands at or above the ray's level z + 2t, and
// the level of the one rising furthest above it, the nearest of equals (-1: none).
int hiderOn(const std::vector<int16_t>& row, int x, int side) {
  int hider = -1, highestRise = -1;
  const int count = static_cast<int>(row.size());
  for (int t = 1; x + side * t >= 0 && x + side * t < count; ++t) {
    const int rise = row[x + side * t] - 2 * t - row[x];
    if (rise > highestRise) hider = row[x + side * t], highestRise = rise;
  }
  return hider;
}

// The row's new levels: a column hidden from the right eye (asked first) gets a level in the
// nearer half between its own and its hider's, one draw for each run of such columns; one hidden
// only from the left eye the strip width; the others keep theirs.
std::vector<int16_t> plainlyHidden(const std::vector<int16_t>& row, int16_t stripWidth, int y) {
  std::vector<int16_t> out = row;
  const uint32_t rowSeed = veldot::host::fixedMix(static_cast<uint32_t>(y) * 0x9E3779B1u);
  uint32_t draw = 0;
  for (int x = 0; x < static_cast<int>(row.size()); ++x) {
    const int right = hiderOn(row, x, +1);
    if (right >= 0) {
      if (x == 0 || hiderOn(row, x - 1, +1) < 0)
        draw = veldot::host::fixedMix(rowSeed ^ static_cast<uint32_t>(x));
      const int span = right - row[x];
      const int lowest = row[x] + span / 2;  // the nearer half, both ends included
      out[x] = static_cast<int16_t>(lowest + draw % static_cast<uint32_t>(right - lowest + 1));
    } else if (hiderOn(row, x, -1) >= 0) {
      out[x] = stripWidth;
    }
  }
  return out;
}

std::vector<int16_t> fromSpans(const std::vector<LevelSpan>& spans, std::size_t count) {
  std::vector<int16_t> row;
  for (const LevelSpan& span : spans) {
    EXPECT_EQ(span.begin, static_cast<int>(row.size())) << "spans must cover the row in order";
    EXPECT_GT(span.length, 0);
    row.insert(row.end(), static_cast<std::size_t>(span.length), span.level);
  }
  EXPECT_EQ(row.size(), count);
  return row;
}

// Edge-case rows, then random ones built from runs, so that runs meet the ray at every offset.
std::vector<std::vector<int16_t>> testRows() {
  std::vector<std::vector<int16_t>> rows = {
      {},
      {7},
      {3, 3, 3, 3},                     // flat
      {0, 0, 0, 0, 6, 6, 0, 0, 0, 0},   // a near bar
      {0, 0, 5, 0, 0},                  // odd steps: the ray passes under and over
      {9, 0, 0, 0, 0, 0, 0, 9},         // near at both ends
      {0, 2, 4, 6, 8, 10, 8, 6, 4, 2},  // slopes exactly as steep as the ray: hidden at equality
      {0, 1, 2, 3, 4, 5, 6, 5, 4, 3},   // half as steep
      {40, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // one hider over a long run
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 40},
      {12, 10, 8, 30, 0, 30, 8, 10, 12},  // hidden from both eyes
  };
  std::mt19937 random(11);
  for (int trial = 0; trial < 400; ++trial) {
    std::vector<int16_t> row;
    const std::size_t size = 1 + random() % 80;
    const int top = trial % 4 == 0 ? 3 : 40;
    while (row.size() < size) {
      const auto level = static_cast<int16_t>(random() % top);
      row.insert(row.end(), 1 + random() % (trial % 2 ? 12 : 2), level);
    }
    row.resize(size);
    rows.push_back(row);
  }
  return rows;
}

TEST(HiddenRuns, GiveEveryFactorTheLevelsThePlainColumnWalkGivesTheWidenedRow) {
  veldot::host::LevelRunFinder finder;  // reused from row to row, as the band renderer does
  std::vector<LevelSpan> spans;
  int y = 0;
  for (const auto& row : testRows()) {
    for (const int factor : {1, 2, 3, 8}) {
      ++y;
      const int16_t stripWidth = static_cast<int16_t>(50 * factor);
      const std::vector<int16_t> wide = widened(row, factor);
      std::vector<LevelRun>& runs = finder.find(row.data(), static_cast<int>(row.size()), factor);
      veldot::host::findHiddenRuns(runs);
      veldot::host::hiddenLevelSpans(runs, stripWidth, y, spans);
      ASSERT_EQ(fromSpans(spans, wide.size()), plainlyHidden(wide, stripWidth, y))
          << "factor " << factor << " row of " << row.size() << ", case " << y;
      if (factor == 1) {
        std::vector<int16_t> inPlace = row;
        veldot::host::hideOccludedLevels(inPlace.data(), static_cast<int>(inPlace.size()),
                                         stripWidth, y);
        ASSERT_EQ(inPlace, plainlyHidden(row, stripWidth, y)) << "case " << y;
      }
    }
  }
}

TEST(LevelRuns, SplitOnlyWhereTheLevelChanges) {
  std::vector<LevelRun> runs = {LevelRun{}, LevelRun{}};  // left over from another row
  const std::vector<int16_t> row = {4, 4, 0, 7, 7, 7};
  veldot::host::levelRuns(row.data(), static_cast<int>(row.size()), 3, runs);
  ASSERT_EQ(runs.size(), 3u);
  const int expected[3][3] = {{0, 6, 4}, {6, 3, 0}, {9, 9, 7}};
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].begin, expected[i][0]);
    EXPECT_EQ(runs[i].length, expected[i][1]);
    EXPECT_EQ(runs[i].level, expected[i][2]);
  }
  veldot::host::levelRuns(row.data(), 0, 3, runs);
  EXPECT_TRUE(runs.empty());
  // A finder kept from row to row gives a shorter row only its own runs.
  veldot::host::LevelRunFinder finder;
  const std::vector<int16_t> longer = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(finder.find(longer.data(), static_cast<int>(longer.size()), 1).size(), 8u);
  const std::vector<LevelRun>& again = finder.find(row.data(), static_cast<int>(row.size()), 1);
  ASSERT_EQ(again.size(), 3u);
  EXPECT_EQ(again[2].begin, 3);
  EXPECT_EQ(again[2].length, 3);
  EXPECT_EQ(finder.find(row.data(), 0, 1).size(), 0u);
}

TEST(LevelRuns, FromDepthPixelsAreTheRunsOfTheirLevels) {
  // Rows of runs of pixel values, some of them neighbours that fall into one level, some only
  // half transparent; levels from the pixels must match the runs of depthLevelsOf's levels.
  using veldot::host::Rgba16;
  std::mt19937 random(5);
  veldot::host::LevelRunFinder fromPixels;  // kept from row to row
  veldot::host::LevelRunFinder fromLevels;
  for (int trial = 0; trial < 300; ++trial) {
    const int levelCount = trial % 3 == 0 ? 3 : 1 + static_cast<int>(random() % 2000);
    const bool invert = trial % 2 == 1;
    const int factor = 1 + trial % 8;
    std::vector<Rgba16> row;
    const std::size_t size = 1 + random() % 90;
    while (row.size() < size) {
      const auto grey =
          static_cast<uint16_t>(random() % 4 == 0 ? random() % 3 * 20000 : random() % 65536);
      const auto alpha = static_cast<uint16_t>(random() % 5 == 0 ? random() % 65536 : 65535);
      row.insert(row.end(), 1 + random() % 6, Rgba16{grey, grey, grey, alpha});
    }
    row.resize(size);
    std::vector<int16_t> levels(row.size());
    veldot::host::depthLevelsOf(row.data(), row.size(), levelCount, invert, levels.data());
    const int count = static_cast<int>(row.size());
    const std::vector<LevelRun>& got =
        fromPixels.find(row.data(), count, levelCount, invert, factor);
    const std::vector<LevelRun>& want = fromLevels.find(levels.data(), count, factor);
    ASSERT_EQ(got.size(), want.size()) << "trial " << trial;
    for (std::size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(got[i].begin, want[i].begin) << "trial " << trial << " run " << i;
      ASSERT_EQ(got[i].length, want[i].length) << "trial " << trial << " run " << i;
      ASSERT_EQ(got[i].level, want[i].level) << "trial " << trial << " run " << i;
    }
  }
}

}  // namespace
