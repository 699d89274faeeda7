/*
 * Converts between depth levels and pixel separations for each renderer. separationOfLevel
 * truncates as integer division does, levelOfSeparation inverts the same formulas in floating
 * point, and separationRounding gives the average offset between the two.
 */
#include "level_separation.h"

namespace veldot::host {

PairAnchor pairAnchorOf(const RenderSettings& settings) {
  const bool copiesFromTheLeft = settings.renderer == Renderer::kDoit ||
                                 (settings.renderer == Renderer::kRdsgen && settings.method == 1);
  return copiesFromTheLeft ? PairAnchor::kRight : PairAnchor::kCentre;
}

int separationOfLevel(const RenderSettings& settings, int level) {
  const long long strip = settings.stripWidth;
  const long long levels = settings.levelCount;
  const long long divisor = settings.depthDivisor;
  if (settings.renderer != Renderer::kRdsgen) return static_cast<int>(strip - level);
  if (settings.method == 1) return static_cast<int>(strip - level * (strip / divisor) / levels);
  // With strip 100, divisor 3 and 10 levels, level 9 gives 200 * 21 / 51 = 82 (82.35 before
  // truncation).
  return static_cast<int>(2 * strip * (divisor * levels - level) / (2 * divisor * levels - level));
}

double levelOfSeparation(const RenderSettings& settings, double separation) {
  const double strip = settings.stripWidth;
  const double levels = settings.levelCount;
  const double divisor = settings.depthDivisor;
  if (settings.renderer != Renderer::kRdsgen) return strip - separation;
  if (settings.method == 1) {
    // The step stays a whole number because separationOfLevel truncates it too. When the divisor
    // exceeds the strip width the step is 0 and every level has the full strip as its separation,
    // so 0 is returned instead of dividing by it.
    const int step = settings.stripWidth / settings.depthDivisor;
    return step > 0 ? (strip - separation) * levels / step : 0.0;
  }
  // separation = 2b (dn - z) / (2dn - z), solved for z.
  return 2 * divisor * levels * (strip - separation) / (2 * strip - separation);
}

double separationRounding(const RenderSettings& settings) {
  if (settings.renderer != Renderer::kRdsgen) return 0;
  return settings.method == 1 ? -0.5 : 0.5;
}

}  // namespace veldot::host
