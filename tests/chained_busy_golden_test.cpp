// DOIT2 against its reference on busy depth maps, tall enough that rows are settled every way
// the renderer has: chains that merge over and over, per-pixel noise, bands of plain and busy
// rows, odd and even separations in rows of both parities, strips of every sign and parity and
// levels past the strip width. Calls, pixels and row arrays must all be the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "reference/chained_constraint.h"
#include "support/golden.h"
#include "support/rows.h"
#include "veldot.h"

namespace {

struct BusyScene {
  int16_t width;
  int16_t height;
  int16_t stripWidth;
  int16_t levelCount;
  int16_t levelsDrawn;  // levels 0 .. levelsDrawn - 1 are painted; past levelCount in no entry
  int longestRun;       // 1: a new level at every pixel
  int bandRows;         // rows alternate in bands of plain and busy rows; 0: all busy
  uint32_t seed;

  std::string name() const {
    return "width " + std::to_string(width) + " height " + std::to_string(height) + " strip " +
           std::to_string(stripWidth) + " levels " + std::to_string(levelCount) + "/" +
           std::to_string(levelsDrawn) + " run " + std::to_string(longestRun) + " band " +
           std::to_string(bandRows) + " seed " + std::to_string(seed);
  }
};

void paintBusy(fake::Window& window, const BusyScene& scene) {
  std::mt19937 random(scene.seed);
  for (int16_t y = 0; y < window.height(); ++y) {
    const bool plain = scene.bandRows > 0 && (y / scene.bandRows) % 2 == 1;
    int runLeft = 0;
    int level = 0;
    for (int16_t x = 0; x < window.width(); ++x) {
      if (x < scene.stripWidth) {
        window.at(x, y) = rows::letter(static_cast<char>('A' + random() % 26));
        continue;
      }
      if (runLeft-- <= 0) {
        runLeft = static_cast<int>(random() % static_cast<uint32_t>(scene.longestRun));
        level = plain ? 0 : static_cast<int>(random() % static_cast<uint32_t>(scene.levelsDrawn));
      }
      window.at(x, y) = rows::levelColour(level);
    }
  }
}

void expectSame(const BusyScene& scene) {
  SCOPED_TRACE(scene.name());
  golden::expectSameAsReference(
      scene.width, scene.height, rows::levelTable(std::max<int>(scene.levelCount, 0)),
      [&](fake::Window& window) { paintBusy(window, scene); },
      [&](fake::Window& window, const COLORREF* levels) {
        return DOIT2(window.hwnd(), window.hdc(), levels, scene.stripWidth, scene.levelCount);
      },
      [&](fake::Window& window, const COLORREF* levels) {
        return reference::renderChainedConstraint(window.hwnd(), window.hdc(), levels,
                                                  scene.stripWidth, scene.levelCount);
      });
}

TEST(ChainedBusyGolden, ListedBusyMapsMatchTheReference) {
  const BusyScene scenes[] = {
      // Per-pixel noise in every level the strip allows, odd and even strips.
      {600, 140, 128, 129, 129, 1, 0, 1},
      {600, 140, 127, 128, 128, 1, 0, 2},
      {600, 70, 64, 65, 65, 1, 0, 3},
      // Runs of 1 to 8 pixels in 8 and 64 levels.
      {500, 140, 128, 8, 8, 8, 0, 4},
      {500, 140, 128, 64, 64, 8, 0, 5},
      // Plain and busy bands, so rows change how they are settled in the middle of a call.
      {400, 300, 96, 97, 97, 1, 40, 6},
      {400, 300, 96, 97, 97, 3, 70, 7},
      // Levels past the strip width, and colours in no entry of the table.
      {300, 90, 20, 60, 60, 1, 0, 8},
      {300, 90, 21, 10, 30, 2, 0, 9},
      // Strips of 1 and 2, a negative strip, a strip wider than the window, no strip.
      {200, 80, 1, 2, 2, 1, 0, 10},
      {200, 80, 2, 3, 3, 1, 0, 11},
      {200, 80, -5, 4, 4, 1, 0, 12},
      {100, 80, 140, 20, 20, 1, 0, 13},
      {200, 80, 0, 1, 1, 1, 0, 14},
      // The widest row the arrays hold, a few rows.
      {32767, 3, 300, 301, 301, 1, 0, 15},
  };
  for (const BusyScene& scene : scenes) expectSame(scene);
}

TEST(ChainedBusyGolden, RandomBusyMapsMatchTheReference) {
  std::mt19937 random(2024);
  auto below = [&](int bound) { return static_cast<int>(random() % static_cast<uint32_t>(bound)); };
  for (uint32_t draw = 0; draw < 250; ++draw) {
    BusyScene scene{};
    scene.width = static_cast<int16_t>(1 + below(400));
    scene.height = static_cast<int16_t>(1 + below(150));
    const int strips[] = {-9, -1, 0, 1, 2, 3, 5, 8, 31, 64, 127, 128, 200, 450};
    scene.stripWidth = static_cast<int16_t>(below(3) == 0 ? strips[below(14)] : 1 + below(160));
    const int reach = std::max<int>(scene.stripWidth, 1);
    // Every level the strip allows, a few, or many past it.
    const int counts[] = {reach + 1, 1 + below(reach + 1), reach + 2 + below(2 * reach), 1};
    scene.levelCount = static_cast<int16_t>(counts[below(4)]);
    scene.levelsDrawn = static_cast<int16_t>(below(5) == 0 ? scene.levelCount + 1 + below(8)
                                                           : std::max<int>(scene.levelCount, 1));
    scene.longestRun = below(2) == 0 ? 1 : 1 + below(8);
    scene.bandRows = below(3) == 0 ? 1 + below(80) : 0;
    scene.seed = 5000 + draw;
    expectSame(scene);
  }
}

}  // namespace
