#include "window_shaping.h"

#include <cstdint>

#include "fixed_mix.h"

namespace veldot::host {

WindowShaping shapingFor(const RenderSettings& settings, int oversample, bool hideSurfaces,
                         uint64_t dotSeed) {
  WindowShaping shaping;
  shaping.hideSurfaces = hideSurfaces && settings.renderer == Renderer::kDoit2;
  shaping.leftMargin = leftMarginWidth(settings) > 0;
  shaping.dotPhase = oversample > 1;  // read only for patterns: random dots are noise dots
  shaping.noiseDots = true;
  shaping.dotSeed = dotSeed;
  return shaping;
}

int leftMarginWidth(const RenderSettings& settings) {
  const bool needsMargin = settings.renderer == Renderer::kDoit2 ||
                           (settings.renderer == Renderer::kRdsgen && settings.method == 3);
  return needsMargin ? halfStripMargin(settings) : 0;
}

int halfStripMargin(const RenderSettings& settings) {
  return (settings.stripWidth + 1) / 2;
}

int dotPhaseOf(int y, int factor) {
  // A fixed mix of the row number: the same picture every time, and no pattern from row to row
  // that the eye could follow.
  return static_cast<int>(fixedMix(static_cast<uint32_t>(y)) % static_cast<uint32_t>(factor));
}

}  // namespace veldot::host
