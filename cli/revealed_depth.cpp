/*
 * Turns the separations found in a stereogram into a grey depth picture, by way of the renderer's
 * levels. The key strip's columns are dropped, so the result is one strip width narrower than the
 * input.
 */
#include "revealed_depth.h"

#include <algorithm>
#include <cmath>

#include "level_separation.h"
#include "separation_finder.h"

namespace veldot::cli {

namespace {

uint32_t grey(double nearness) {
  const auto value = static_cast<uint32_t>(std::lround(std::clamp(nearness, 0.0, 1.0) * 255));
  return rgb(value, value, value);
}

}  // namespace

Picture revealDepth(const Picture& stereogram, const RenderSettings& settings, ViewStyle view) {
  const std::vector<float> separations = findSeparations(stereogram, separationSearchFor(settings));

  const int strip = settings.stripWidth;
  // At least 1, so that a single level does not divide by zero. With 5 levels nearest is 4, and
  // level 3 gives 0.75, which is grey 191.
  const double nearest = std::max(1, settings.levelCount - 1);
  Picture depth(stereogram.width - strip, stereogram.height);
  for (int y = 0; y < depth.height; ++y) {
    for (int x = 0; x < depth.width; ++x) {
      const float separation =
          separations[static_cast<std::size_t>(y) * stereogram.width + strip + x];
      if (separation <= 0) continue;  // no pair: left black
      double nearness = levelOfSeparation(settings, separation) / nearest;
      // Comes after the skip above, so pixels without a pair stay black in the cross view too.
      if (view == ViewStyle::kCross) nearness = 1 - nearness;
      depth.at(x, y) = grey(nearness);
    }
  }
  return depth;
}

}  // namespace veldot::cli
