// The scattered key strip row: the strip's dots in order, once round, their edges off the pixel
// grid, a different scatter on every row.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <set>
#include <vector>

#include "scattered_strip.h"

namespace {

// Each dot coloured by its own index, so the painted row tells which dot every column shows.
std::vector<uint32_t> scattered(int strip, int factor, int y, uint32_t scatterSeed = 0) {
  std::vector<uint32_t> dots(static_cast<std::size_t>(strip));
  std::iota(dots.begin(), dots.end(), 0u);
  std::vector<uint32_t> row(static_cast<std::size_t>(strip) * factor);
  veldot::host::paintScatteredStripRow(dots.data(), strip, factor, y, row.data(), scatterSeed);
  return row;
}

TEST(ScatteredStrip, GoesOnceRoundTheStripInOrderSoTheFarPlaneContinuesIt) {
  for (const int factor : {1, 2, 8}) {
    for (int y = 0; y < 40; ++y) {
      const int strip = 91;
      // Another draw of the scatter must keep the row whole too.
      const std::vector<uint32_t> row = scattered(strip, factor, y, y % 2 ? 0 : 12345);
      // Forward steps from each column to the next, and from the last round to the first (the
      // far plane repeats the row): they must add up to exactly one trip round the strip.
      int trip = 0;
      for (std::size_t x = 0; x < row.size(); ++x) {
        const uint32_t next = row[(x + 1) % row.size()];
        const int step = static_cast<int>((next + strip - row[x]) % strip);
        ASSERT_LE(step, 3) << "factor " << factor << " row " << y << " column " << x;
        trip += step;
      }
      EXPECT_EQ(trip, strip) << "factor " << factor << " row " << y;
    }
  }
}

TEST(ScatteredStrip, PutsDotEdgesOffThePixelGridAndScattersEachRowItsOwnWay) {
  const int strip = 60, factor = 8;
  std::set<int> edgeOffsets;
  for (int y = 0; y < 8; ++y) {
    const std::vector<uint32_t> row = scattered(strip, factor, y);
    for (std::size_t x = 1; x < row.size(); ++x) {
      if (row[x] != row[x - 1]) edgeOffsets.insert(static_cast<int>(x % factor));
    }
  }
  EXPECT_EQ(edgeOffsets.size(), static_cast<std::size_t>(factor));
  EXPECT_NE(scattered(strip, factor, 0), scattered(strip, factor, 1));
  EXPECT_EQ(scattered(strip, factor, 5), scattered(strip, factor, 5));
  EXPECT_NE(scattered(strip, factor, 5), scattered(strip, factor, 5, 1));
}

}  // namespace
