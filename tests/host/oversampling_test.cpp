#include "oversampling.h"

#include <gtest/gtest.h>

namespace {

using veldot::host::Renderer;
using veldot::host::RenderSettings;

RenderSettings settings(Renderer renderer, int strip, int levels, int method = 3, int divisor = 3) {
  RenderSettings s;
  s.renderer = renderer;
  s.stripWidth = strip;
  s.levelCount = levels;
  s.method = method;
  s.depthDivisor = divisor;
  return s;
}

TEST(Oversampling, TheFactorIsTheFinestThatFitsTheWindowAndTheRenderer) {
  struct Case {
    RenderSettings settings;
    int depthWidth;
    int largest;
    int best;
  };
  const Case cases[] = {
      // The demo's defaults: doit, doit2 and method 1 scale their levels freely.
      {settings(Renderer::kDoit2, 91, 19), 640, 8, 8},
      {settings(Renderer::kRdsgen, 91, 19, 1, 5), 640, 8, 8},
      // Wide pictures: 7 x (120 + 4000) columns fit a window, 8 x do not.
      {settings(Renderer::kDoit, 120, 25), 4000, 7, 7},
      {settings(Renderer::kDoit2, 16, 4), 32000, 1, 1},
      // Methods 2 and 3: 2 x S x divisor x levels <= 32767 caps the levels at S = K x strip.
      // The demo's method 3 keeps 30 of 45 levels at K = 2 and only 20 of its 23 at K = 3.
      {settings(Renderer::kRdsgen, 91, 23), 640, 2, 2},
      {settings(Renderer::kRdsgen, 100, 40, 2, 4), 640, 1, 1},
      // 8 x keeps 17 of 11 levels, but 4 x keeps 34: the most distinct separations.
      {settings(Renderer::kRdsgen, 40, 11), 240, 8, 4},
  };
  for (const Case& c : cases) {
    const int width = c.depthWidth;
    EXPECT_EQ(veldot::host::largestOversample(c.settings, width), c.largest)
        << rendererName(c.settings.renderer) << " " << c.settings.stripWidth;
    EXPECT_EQ(veldot::host::bestOversample(c.settings, width), c.best)
        << rendererName(c.settings.renderer) << " " << c.settings.stripWidth;
  }
}

}  // namespace
