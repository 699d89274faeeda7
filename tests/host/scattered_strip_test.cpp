// The scattered key strip row: the strip's dots in order, once round, their edges off the pixel
// grid, a different scatter on every row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <numeric>
#include <set>
#include <vector>

#include "fixed_mix.h"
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

// The scatter worked out column by column, straight from its definition: the zoom's sine asked
// of libm at every column, each dot's start drawn where it is needed.
std::vector<uint32_t> plainlyScattered(const std::vector<uint32_t>& dots, int factor, int y,
                                       uint32_t scatterSeed) {
  using veldot::host::fixedMix;
  const int strip = static_cast<int>(dots.size());
  const int wide = strip * factor;
  const int drift = factor > 1 ? 16 : std::clamp(strip / 5, 8, 16);
  auto angle = [&](int cell) {
    const uint32_t mixed =
        fixedMix(static_cast<uint32_t>(cell) * 0x9E3779B9u + 101u + scatterSeed * 0xC2B2AE35u);
    return (mixed >> 8) * (2 * std::numbers::pi / 16777216.0);
  };
  const double t = static_cast<double>(y % drift) / drift;
  const double eased = t * t * (3 - 2 * t);
  const double phase = angle(y / drift) + (angle(y / drift + 1) - angle(y / drift)) * eased;
  const double frequency = 2 * std::numbers::pi * 3 / wide;
  const uint32_t seed =
      fixedMix(static_cast<uint32_t>(y) * 0x9E3779B9u + 7u + scatterSeed * 0x85EBCA6Bu);
  std::vector<uint32_t> row;
  for (int x = 0; x < wide; ++x) {
    const double zoomed = std::floor(x + 0.7 / frequency * std::sin(frequency * x + phase));
    int position = static_cast<int>(zoomed) % wide;
    if (position < 0) position += wide;
    int dot = position / factor;
    const int start = dot * factor +
                      static_cast<int>(fixedMix(seed ^ (static_cast<uint32_t>(dot) * 0x27D4EB2Fu)) %
                                       static_cast<uint32_t>(2 * factor));
    if (position < start) dot = (dot + strip - 1) % strip;
    row.push_back(dots[static_cast<std::size_t>(dot)]);
  }
  return row;
}

TEST(ScatteredStrip, PaintsRowAfterRowWhatTheSineAtEveryColumnGives) {
  const struct {
    int strip, factor;
    uint32_t scatterSeed;
  } cases[] = {{16, 1, 0},     {91, 1, 0},  {214, 1, 3}, {120, 8, 0}, {17, 8, 0},
               {61, 3, 12345}, {100, 5, 0}, {1, 1, 0},   {2, 7, 9}};
  for (const auto& c : cases) {
    std::vector<uint32_t> dots(static_cast<std::size_t>(c.strip));
    std::iota(dots.begin(), dots.end(), 0u);
    veldot::host::ScatteredStrip scatter(c.strip, c.factor, c.scatterSeed);
    std::vector<uint32_t> row(dots.size() * c.factor);
    for (int y = 0; y < 400; ++y) {
      scatter.paintRow(dots.data(), y, row.data());
      ASSERT_EQ(row, plainlyScattered(dots, c.factor, y, c.scatterSeed))
          << "strip " << c.strip << " factor " << c.factor << " row " << y;
    }
  }
}

}  // namespace
