#include "nearness_curve.h"

#include <algorithm>
#include <cmath>

#include "depth_levels.h"
#include "oversampling.h"

namespace veldot::host {

std::vector<uint16_t> nearnessCurve(const StereogramPlan& plan) {
  if (!plan.physical) return {};
  const RenderSettings wide = oversampledSettings(plan.settings, plan.oversample);
  const double factor = plan.oversample;
  const double columnsPerPixel = factor / plan.dotSize;  // wide columns per output pixel
  std::vector<uint16_t> curve(65536);
  for (std::size_t n = 0; n < curve.size(); ++n) {
    const double separation = plan.physical->separationAt(double(n) / 65535) * columnsPerPixel;
    // doit and doit2 give wide level m the separation wide.stripWidth - m.
    const long level = std::clamp(std::lround(wide.stripWidth - separation), 0L,
                                  static_cast<long>(wide.levelCount) - 1);
    // The middle of the level's band, so that n * levelCount >> 16 comes back to it.
    curve[n] = static_cast<uint16_t>((2 * level + 1) * 65536 / (2 * wide.levelCount));
  }
  return curve;
}

void applyNearnessCurve(const std::vector<uint16_t>& curve, bool invert, const Rgba16* depth,
                        std::size_t count, Rgba16* out) {
  for (std::size_t i = 0; i < count; ++i) {
    const uint16_t grey = curve[nearnessOf(depth[i], invert)];
    out[i] = Rgba16{grey, grey, grey, 0xFFFF};
  }
}

}  // namespace veldot::host
