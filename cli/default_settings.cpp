/*
 * Fills in the render settings the command line left out. The level count is settled last, because
 * its default is worked out from the renderer, method, divisor and strip width chosen before it.
 */
#include "default_settings.h"

#include <algorithm>

#include "render_limits.h"

namespace veldot::cli {

int defaultStripWidth(int depthWidth) {
  return std::clamp(depthWidth / 7, 16, 120);
}

int defaultLevelCount(const RenderSettings& settings) {
  const int strip = settings.stripWidth;
  int wanted = strip / 5 + 1;
  if (settings.renderer == Renderer::kRdsgen && settings.method != 1) {
    const int d = settings.depthDivisor;
    // Rounds 2 * strip * d over (2d - 1) squared up, then adds 1: strip 100 and d 3 give 600 / 25
    // = 24, so 25.
    wanted = (2 * strip * d + (2 * d - 1) * (2 * d - 1) - 1) / ((2 * d - 1) * (2 * d - 1)) + 1;
  } else if (settings.renderer == Renderer::kRdsgen) {
    wanted = strip / settings.depthDivisor + 1;
  }
  // The inner max keeps the upper bound at 1 or more, since std::clamp is undefined when its
  // bounds cross.
  return std::clamp(wanted, 1, std::max(1, maxLevelCount(settings)));
}

RenderSettings completeSettings(const GivenSettings& given, int depthWidth) {
  RenderSettings settings;
  settings.renderer = given.renderer.value_or(Renderer::kRdsgen);
  settings.method = given.method.value_or(3);
  settings.depthDivisor = given.depthDivisor.value_or(3);
  settings.stripWidth = given.stripWidth.value_or(defaultStripWidth(depthWidth));
  settings.levelCount = given.levelCount.value_or(defaultLevelCount(settings));
  return settings;
}

}  // namespace veldot::cli
