// Text as a depth map: the glyphs' pixels raised to a flat face, with an optional ramp at their
// edges by the exact distance to the background.
#include <algorithm>
#include <cmath>

#include "distance_transform.h"
#include "text_mask.h"
#include "veldot_depth_sources.h"

namespace veldot::depth {

DepthMap depthFromText(const std::string& utf8, const TextView& view) {
  if (view.bevel < 0 || view.bevel > kMaxSide) {
    throw Error(Error::Kind::Usage,
                "text: the bevel must be 0 to " + std::to_string(kMaxSide) + " pixels");
  }
  const std::vector<uint8_t> mask = textMask(utf8, view);
  DepthMap map{view.width, view.height, std::vector<uint16_t>(mask.size(), 0)};
  if (view.bevel == 0) {
    for (std::size_t i = 0; i < mask.size(); ++i) {
      if (mask[i] != 0) map.nearness[i] = view.nearness;
    }
    return map;
  }
  const std::vector<int64_t> squared = squaredDistanceToBackground(mask, view.width, view.height);
  for (std::size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] == 0) continue;
    const double ramp =
        std::min(1.0, (std::sqrt(static_cast<double>(squared[i])) - 0.5) / view.bevel);
    map.nearness[i] = static_cast<uint16_t>(std::lround(view.nearness * ramp));
  }
  return map;
}

}  // namespace veldot::depth
