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

// picture twice as wide, every other column the mean of its neighbours, channel by channel.
Picture doubledColumns(const Picture& picture) {
  Picture doubled(2 * picture.width, picture.height);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t here = picture.at(x, y);
      const uint32_t next = picture.at(std::min(x + 1, picture.width - 1), y);
      uint32_t mean = 0;
      for (int shift = 0; shift < 24; shift += 8)
        mean |= (((here >> shift & 0xFF) + (next >> shift & 0xFF) + 1) / 2) << shift;
      doubled.at(2 * x, y) = here & 0xFFFFFFu;
      doubled.at(2 * x + 1, y) = mean;
    }
  }
  return doubled;
}

// Per pixel, the separation its pair shows. An oversampled picture moves its dots by fractions
// of a pixel, and half way between two whole shifts a pixel matches neither well: its rows are
// searched at twice the width, in half-pixel shifts, with every other column the mean of its
// neighbours, which is what a half-pixel shift of the dots shows.
std::vector<float> separationsOf(const Picture& stereogram, const RenderSettings& settings,
                                 int oversample) {
  const SeparationSearch search = separationSearchFor(settings);
  if (oversample == 1) return findSeparations(stereogram, search);
  SeparationSearch halves = search;
  halves.shortest = 2 * search.shortest;
  halves.longest = 2 * search.longest;
  halves.halfWindow = 2 * search.halfWindow + 1;
  const std::vector<float> doubled = findSeparations(doubledColumns(stereogram), halves);
  std::vector<float> separations(stereogram.pixels.size());
  for (std::size_t i = 0; i < separations.size(); ++i) separations[i] = doubled[2 * i] / 2;
  return separations;
}

}  // namespace

Picture revealDepth(const Picture& stereogram, const RenderSettings& settings, int oversample,
                    ViewStyle view) {
  const std::vector<float> separations = separationsOf(stereogram, settings, oversample);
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
