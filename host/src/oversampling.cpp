/*
 * Chooses and checks the factor by which a stereogram is rendered wider. Everything rests on
 * oversampledSettings: largestOversample tries factors upwards until the window or the level count
 * gives out, bestOversample compares the separations of those that remain, and checkOversample
 * turns the same two tests into messages.
 */
#include "oversampling.h"

#include <algorithm>
#include <set>

#include "failure.h"
#include "level_separation.h"
#include "render_limits.h"
#include "window_shaping.h"

namespace veldot::host {

namespace {

// For a strip of 100, a margin of 50 and a depth map of 8000, factor 4 takes 32600 columns and
// fits; factor 5 would take 40750.
bool fitsWindow(const RenderSettings& settings, int depthWidth, int factor) {
  const long long window = settings.stripWidth + leftMarginWidth(settings) + depthWidth;
  return factor * window <= kMaxWindowSide;
}

// oversampledSettings caps the count at the renderer's limit, so a result below the original count
// means that the cap has cut into the levels asked for.
bool keepsLevels(const RenderSettings& settings, int factor) {
  return oversampledSettings(settings, factor).levelCount >= settings.levelCount;
}

// Truncation can give neighbouring levels the same separation, so the level count alone overstates
// how fine the depth is.
int distinctSeparations(const RenderSettings& settings) {
  std::set<int> separations;
  for (int level = 0; level < settings.levelCount; ++level) {
    separations.insert(separationOfLevel(settings, level));
  }
  return static_cast<int>(separations.size());
}

}  // namespace

RenderSettings oversampledSettings(const RenderSettings& settings, int factor) {
  RenderSettings wide = settings;
  wide.stripWidth = settings.stripWidth * factor;
  // 4 levels at factor 3 become 10, and old level 3 is new level 9: for doit with a strip of 60,
  // its separation of 57 becomes 180 - 9 = 171, exactly three times as much. The strip must be
  // widened before maxLevelCount reads it.
  const long long levels = static_cast<long long>(settings.levelCount - 1) * factor + 1;
  wide.levelCount = static_cast<int>(std::min<long long>(levels, maxLevelCount(wide)));
  return wide;
}

int largestOversample(const RenderSettings& settings, int depthWidth) {
  int factor = 1;
  // Stopping at the first failure is enough, because a larger factor only widens the window and
  // lowers or keeps rdsgen's level limit. Factor 1 is returned untested.
  while (factor < kMaxOversample && fitsWindow(settings, depthWidth, factor + 1) &&
         keepsLevels(settings, factor + 1)) {
    ++factor;
  }
  return factor;
}

int bestOversample(const RenderSettings& settings, int depthWidth) {
  int best = 1;
  int mostSeparations = 0;
  for (int factor = 1; factor <= largestOversample(settings, depthWidth); ++factor) {
    const int separations = distinctSeparations(oversampledSettings(settings, factor));
    // The strict comparison keeps the smaller factor on a tie.
    if (separations > mostSeparations) best = factor, mostSeparations = separations;
  }
  return best;
}

int defaultOversample(const RenderSettings& settings, int depthWidth) {
  return settings.renderer == Renderer::kRdsgen ? 1 : bestOversample(settings, depthWidth);
}

void checkOversample(const RenderSettings& settings, int depthWidth, int factor) {
  const int largest = largestOversample(settings, depthWidth);
  if (factor <= largest) return;
  const std::string asked = "--oversample " + std::to_string(factor) + " is too large ";
  const std::string use = largest == 1 ? ": use 1" : ": use 1 to " + std::to_string(largest);
  // The window is tested first, so a factor that breaks both limits is reported as too wide.
  if (!fitsWindow(settings, depthWidth, factor)) {
    failUsage(asked + "for a stereogram " + std::to_string(settings.stripWidth + depthWidth) +
              " pixels wide" + use + " (" + std::to_string(factor) + " x the width" +
              (leftMarginWidth(settings) > 0 ? ", half a strip's margin included," : "") +
              " must stay within a window's " + std::to_string(kMaxWindowSide) + " columns)");
  }
  // The capped level count of these settings is the limit the message quotes.
  const RenderSettings wide = oversampledSettings(settings, factor);
  failUsage(asked + "for rdsgen method " + std::to_string(settings.method) +
            " with --strip-width " + std::to_string(settings.stripWidth) + ", --depth-divisor " +
            std::to_string(settings.depthDivisor) + " and " + std::to_string(settings.levelCount) +
            " levels" + use + " (at " + std::to_string(factor) +
            " x the strip width the renderer takes at most " + std::to_string(wide.levelCount) +
            " levels)");
}

}  // namespace veldot::host
