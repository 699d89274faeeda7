// RDSGEN against its reference: the same calls, pixels and row arrays on every method, within
// the renderer's limits and far beyond them.
#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <string>

#include "reference/method_renderer.h"
#include "support/golden.h"
#include "veldot.h"

namespace {

struct Case {
  int16_t width, height, stripWidth, levelCount, depthDivisor;
  int16_t seed;  // of the scene's colours
};

const Case kCases[] = {
    // Ordinary rows, narrow and wide, from few levels to the most methods 2 and 3 allow.
    {12, 3, 4, 4, 1, 0},
    {40, 3, 8, 4, 1, 1},
    {64, 2, 8, 8, 1, 2},
    {65, 2, 8, 8, 2, 3},
    {200, 3, 40, 8, 3, 4},
    {300, 3, 64, 64, 1, 5},
    {600, 2, 128, 127, 1, 6},
    {1500, 2, 128, 64, 1, 7},
    {3000, 2, 128, 16, 1, 8},
    {160, 3, 20, 8, 1, 9},
    {24, 3, 8, 5, 1, 10},
    {100, 3, 10, 800, 2, 11},  // narrow rows: steps that differ from level to level
    {50, 2, 3, 1000, 5, 12},
    {1, 1, 4, 4, 1, 13},
    {6, 2, 8, 4, 1, 14},    // strip wider than the window
    {12, 2, 0, 1, 1, 15},   // no strip
    {12, 2, -4, 4, 1, 16},  // negative strip
    {30, 2, 4, 0, 1, 17},   // no levels
    {30, 2, 4, -3, 1, 18},
    {30, 2, 4, 4, 0, 19},  // divisor 0 and below
    {30, 2, 4, 4, -1, 20},
    {90, 2, 30, 300, 7, 21},  // products past 16 bits
    {200, 2, 1400, 40, 1, 22},
    {200, 2, 60, 20000, 1, 23},
    {120, 2, 16, 4096, 1, 24},
    {0, 3, 4, 4, 1, 25},  // no columns, or no rows
    {5, 0, 2, 4, 1, 26},
};

TEST(MethodGolden, EveryMethodMatchesTheReference) {
  for (const Case& c : kCases) {
    for (int16_t method : {1, 2, 3, 0, 4}) {
      const golden::Scene scene{c.width, c.height, c.stripWidth, c.levelCount,
                                static_cast<uint32_t>(c.seed * 16 + method)};
      SCOPED_TRACE("width " + std::to_string(c.width) + " strip " + std::to_string(c.stripWidth) +
                   " levels " + std::to_string(c.levelCount) + " divisor " +
                   std::to_string(c.depthDivisor) + " method " + std::to_string(method));
      golden::expectSameAsReference(
          scene,
          [&](fake::Window& window, const COLORREF* levels) {
            return RDSGEN(window.hwnd(), window.hdc(), levels, c.stripWidth, c.levelCount, method,
                          c.depthDivisor);
          },
          [&](fake::Window& window, const COLORREF* levels) {
            return reference::renderMethods(window.hwnd(), window.hdc(), levels, c.stripWidth,
                                            c.levelCount, method, c.depthDivisor);
          });
    }
  }
}

// Arguments drawn at random over the whole range each argument's handling distinguishes.
TEST(MethodGolden, RandomArgumentsMatchTheReference) {
  golden::ArgumentDraw random(20240611);
  for (uint32_t draw = 0; draw < 400; ++draw) {
    const int16_t width = random.width();
    const int16_t height = random.height();
    const int16_t strip = random.stripWidth();
    const int16_t levels = random.next() % 4 == 0 ? random.pick({-2, 0, 1, 700, 3000})
                                                  : static_cast<int16_t>(1 + random.next() % 130);
    const int16_t divisor =
        random.next() % 5 == 0 ? random.pick({-2, 0, 9, 40}) : random.pick({1, 1, 2, 3});
    const int16_t method = random.pick({1, 2, 3, 3, 3, 0});
    SCOPED_TRACE("draw " + std::to_string(draw));
    golden::expectSameAsReference(
        golden::Scene{width, height, strip, levels, draw},
        [&](fake::Window& window, const COLORREF* table) {
          return RDSGEN(window.hwnd(), window.hdc(), table, strip, levels, method, divisor);
        },
        [&](fake::Window& window, const COLORREF* table) {
          return reference::renderMethods(window.hwnd(), window.hdc(), table, strip, levels, method,
                                          divisor);
        });
  }
}

}  // namespace
