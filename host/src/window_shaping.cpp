#include "window_shaping.h"

#include <cstdint>

namespace veldot::host {

WindowShaping shapingFor(const RenderSettings& settings, int oversample, bool hideSurfaces) {
  WindowShaping shaping;
  shaping.hideSurfaces = hideSurfaces && settings.renderer == Renderer::kDoit2;
  shaping.leftMargin = leftMarginWidth(settings) > 0;
  shaping.dotPhase = oversample > 1;
  return shaping;
}

int leftMarginWidth(const RenderSettings& settings) {
  if (settings.renderer != Renderer::kRdsgen || settings.method != 3) return 0;
  return (settings.stripWidth + 1) / 2;
}

int dotPhaseOf(int y, int factor) {
  // A fixed mix of the row number (the finaliser of MurmurHash3): the same picture every time,
  // and no pattern from row to row that the eye could follow.
  auto h = static_cast<uint32_t>(y);
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return static_cast<int>(h % static_cast<uint32_t>(factor));
}

}  // namespace veldot::host
