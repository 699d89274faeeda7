// The defaults aim at one depth of field for every renderer: the nearest level's separation is
// about 4/5 of the far plane's, the customary depth of field of a third (viewing distance equal
// to the far plane's distance behind the screen), which most viewers fuse at once. Within it
// every level gets a separation of its own, one pixel apart.
#include "default_settings.h"

#include <algorithm>
#include <cstdint>

#include "render_limits.h"

namespace veldot::host {

namespace {

constexpr int kDefaultMethod = 3;
constexpr int kDefaultDivisor = 3;       // methods 2 and 3: depth of field 1/3
constexpr int kDefaultShiftDivisor = 5;  // method 1: shifts up to a fifth of the strip
constexpr int kFarToNearRange = 5;       // separations span a fifth of the strip width

// Wide enough for products of a strip width and a divisor, each up to 32767.
int64_t ceilDiv(int64_t a, int64_t b) {
  return (a + b - 1) / b;
}

}  // namespace

int defaultStripWidth(int depthWidth) {
  // About eight repeats across the picture, strip included, so the eyes find many pairs to
  // lock on; at most 120 pixels, half the eyes' separation on a screen of about 96 dpi, which
  // is the far plane's separation a viewer can fuse without strain; at least 16.
  return std::clamp(depthWidth / 7, 16, 120);
}

int defaultLevelCount(const RenderSettings& settings) {
  const int64_t strip = settings.stripWidth;
  const int64_t divisor = settings.depthDivisor;
  int64_t wanted = strip / kFarToNearRange + 1;  // separation strip - level: one pixel per level
  if (settings.renderer == Renderer::kRdsgen && settings.method == 1) {
    wanted = strip / divisor + 1;  // one pixel of shift per level
  } else if (settings.renderer == Renderer::kRdsgen) {
    // The separation falls fastest at the near end, by 2 * strip * divisor / (2 * divisor - 1)^2
    // levels per pixel: that many levels give each pixel of separation a level.
    wanted = ceilDiv(2 * strip * divisor, (2 * divisor - 1) * (2 * divisor - 1)) + 1;
  }
  return static_cast<int>(std::clamp<int64_t>(wanted, 1, std::max(1, maxLevelCount(settings))));
}

Renderer defaultRenderer(const GivenSettings& given) {
  const bool asksForMethods = given.method || given.depthDivisor;
  return given.renderer.value_or(asksForMethods ? Renderer::kRdsgen : Renderer::kDoit2);
}

RenderSettings completeSettings(const GivenSettings& given, int depthWidth) {
  RenderSettings settings;
  settings.renderer = defaultRenderer(given);
  settings.method = given.method.value_or(kDefaultMethod);
  settings.depthDivisor =
      given.depthDivisor.value_or(settings.method == 1 ? kDefaultShiftDivisor : kDefaultDivisor);
  settings.stripWidth = given.stripWidth.value_or(defaultStripWidth(depthWidth));
  // Only when needed: the default's arithmetic has no business failing a given count.
  settings.levelCount = given.levelCount ? *given.levelCount : defaultLevelCount(settings);
  return settings;
}

}  // namespace veldot::host
