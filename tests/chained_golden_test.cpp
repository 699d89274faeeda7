// DOIT2 against its reference: the same calls, pixels and row arrays, within the renderer's
// limits and beyond them.
#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <string>

#include "reference/chained_constraint.h"
#include "support/golden.h"
#include "veldot.h"

namespace {

// Both callbacks get the same arguments and differ only in the function they call. The seed in the
// trace tells which case failed: 1 to 18 are the listed ones, 1000 to 1399 the random draws.
void expectSame(int16_t width, int16_t height, int16_t stripWidth, int16_t levelCount,
                uint32_t seed) {
  SCOPED_TRACE("width " + std::to_string(width) + " strip " + std::to_string(stripWidth) +
               " levels " + std::to_string(levelCount) + " seed " + std::to_string(seed));
  golden::expectSameAsReference(
      golden::Scene{width, height, stripWidth, levelCount, seed},
      [&](fake::Window& window, const COLORREF* levels) {
        return DOIT2(window.hwnd(), window.hdc(), levels, stripWidth, levelCount);
      },
      [&](fake::Window& window, const COLORREF* levels) {
        return reference::renderChainedConstraint(window.hwnd(), window.hdc(), levels, stripWidth,
                                                  levelCount);
      });
}

TEST(ChainedGolden, ListedArgumentsMatchTheReference) {
  struct Case {
    int16_t width, height, stripWidth, levelCount;
  };
  // Past the limits: {6, 2, 8, 4} has a strip wider than the window, {40, 3, 4, 9} has levels up
  // to 8 over a strip of 4, and others have an empty window or no positive level count.
  const Case cases[] = {
      {16, 4, 4, 4},      {12, 2, 3, 3}, {15, 2, 5, 1},  {300, 3, 64, 65}, {1500, 2, 128, 129},
      {3000, 2, 128, 64}, {6, 2, 8, 4},  {1, 1, 4, 4},   {6, 2, 0, 1},     {12, 2, -4, 4},
      {40, 3, 4, 9},      {40, 2, 4, 0}, {40, 2, 4, -3}, {0, 3, 4, 4},     {5, 0, 2, 4},
      {200, 2, 1400, 40}, {64, 3, 1, 2}, {64, 3, 2, 3},
  };
  uint32_t seed = 0;
  for (const Case& c : cases) expectSame(c.width, c.height, c.stripWidth, c.levelCount, ++seed);
}

TEST(ChainedGolden, RandomArgumentsMatchTheReference) {
  golden::ArgumentDraw random(77);
  for (uint32_t draw = 0; draw < 400; ++draw) {
    // Drawn in separate statements, so the generator is always read in the same order and a draw
    // number keeps its arguments.
    const int16_t width = random.width();
    const int16_t height = random.height();
    const int16_t strip = random.stripWidth();
    // The usual range is 1 to strip + 2: a strip of 4 gives 1 to 6, so the highest level can be 5,
    // one past the strip width. Strips of 0 or below use 3 as the modulus, which keeps it from
    // reaching 0.
    const int16_t levels =
        random.next() % 4 == 0
            ? random.pick({-2, 0, 1, 70, 3000})
            : static_cast<int16_t>(1 + random.next() %
                                           static_cast<uint32_t>(strip > 0 ? strip + 2 : 3));
    expectSame(width, height, strip, levels, 1000 + draw);
  }
}

}  // namespace
