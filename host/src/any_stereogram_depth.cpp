#include "any_stereogram_depth.h"

#include <algorithm>
#include <cmath>

#include "separation_finder.h"

namespace veldot::host {

namespace {

// Separations this far beyond the range found are searched too: the sub-pixel fit needs a
// neighbour on each side, and the range leaves out the rarest shifts.
constexpr int kRangeMargin = 2;

}  // namespace

Picture anyStereogramDepth(const Picture& stereogram, const SeparationRange& range,
                           ViewStyle view) {
  SeparationSearch search;
  search.shortest = std::max(1, range.shortest - kRangeMargin);
  search.longest =
      std::min(std::max(search.shortest, stereogram.width - 1), range.longest + kRangeMargin);
  search.anchor = PairAnchor::kCentre;
  const std::vector<float> separations = findSeparations(stereogram, search);
  const double span = std::max(1, range.longest - range.shortest);
  Picture depth(stereogram.width, stereogram.height);
  for (std::size_t i = 0; i < separations.size(); ++i) {
    if (separations[i] <= 0) continue;  // no pair: left black
    double nearness = std::clamp((range.longest - separations[i]) / span, 0.0, 1.0);
    if (view == ViewStyle::kCross) nearness = 1 - nearness;
    const auto value = static_cast<uint32_t>(std::lround(nearness * 255));
    depth.pixels[i] = rgb(value, value, value);
  }
  return depth;
}

}  // namespace veldot::host
