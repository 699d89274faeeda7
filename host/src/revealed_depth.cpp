#include "revealed_depth.h"

#include <algorithm>
#include <cmath>

#include "level_separation.h"
#include "oversampling.h"
#include "separation_finder.h"

namespace veldot::host {

namespace {

uint32_t grey(double nearness) {
  const auto value = static_cast<uint32_t>(std::lround(std::clamp(nearness, 0.0, 1.0) * 255));
  return rgb(value, value, value);
}

// The level, among wide's, that a separation found in the filtered picture stands for: the
// separation factor times as long, moved by the renderer's rounding to the middle of the
// levels that round to it (faded out over the last pixel before the far plane, which no level
// rounds past).
double levelOf(const RenderSettings& wide, int factor, float separation) {
  const double fine = static_cast<double>(separation) * factor;
  const double fromFar = std::clamp(wide.stripWidth - fine, 0.0, 1.0);
  const double level = levelOfSeparation(wide, fine + separationRounding(wide) * fromFar);
  return std::clamp(level, 0.0, static_cast<double>(wide.levelCount - 1));
}

}  // namespace

Picture revealDepth(const Picture& stereogram, const RenderSettings& settings, int oversample,
                    ViewStyle view) {
  const std::vector<float> separations = findSeparations(stereogram, separationSearchFor(settings));
  const RenderSettings wide = oversampledSettings(settings, oversample);
  const double nearest = std::max(1, wide.levelCount - 1);
  const int strip = settings.stripWidth;
  Picture depth(stereogram.width - strip, stereogram.height);
  for (int y = 0; y < depth.height; ++y) {
    for (int x = 0; x < depth.width; ++x) {
      const float separation =
          separations[static_cast<std::size_t>(y) * stereogram.width + strip + x];
      if (separation <= 0) continue;  // no pair: left black
      double nearness = levelOf(wide, oversample, separation) / nearest;
      if (view == ViewStyle::kCross) nearness = 1 - nearness;
      depth.at(x, y) = grey(nearness);
    }
  }
  return depth;
}

}  // namespace veldot::host
