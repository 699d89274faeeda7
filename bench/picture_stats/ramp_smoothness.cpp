#include "ramp_smoothness.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace veldot::bench {

RampSmoothness measureRampSmoothness(const DecodedPicture& decoded, const MadeWith& made,
                                     RampAxis axis) {
  RampSmoothness smoothness;
  if (axis == RampAxis::kNone) return smoothness;
  const int lines = axis == RampAxis::kDown ? made.depthHeight : made.depthWidth;
  std::vector<double> sums(static_cast<std::size_t>(lines), 0);
  std::vector<long long> counts(sums.size(), 0);
  for (int y = 0; y < made.depthHeight; ++y) {
    for (int x = 0; x < made.depthWidth; ++x) {
      const int separation =
          decoded.separations[static_cast<std::size_t>(y) * decoded.width + made.stripWidth + x];
      if (separation == 0) continue;  // no pair window fits in the row here
      const int line = axis == RampAxis::kDown ? y : x;
      sums[line] += separation;
      ++counts[line];
    }
  }
  std::vector<double> position, means;
  for (int line = 0; line < lines; ++line) {
    if (counts[line] == 0) continue;
    position.push_back(line);
    means.push_back(sums[line] / static_cast<double>(counts[line]));
  }
  const double n = static_cast<double>(means.size());
  if (n < 3) return smoothness;
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (std::size_t i = 0; i < means.size(); ++i) {
    sx += position[i], sy += means[i], sxx += position[i] * position[i];
    sxy += position[i] * means[i];
  }
  const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  const double offset = (sy - slope * sx) / n;
  double squares = 0;
  for (std::size_t i = 0; i < means.size(); ++i) {
    const double miss = means[i] - (offset + slope * position[i]);
    squares += miss * miss;
    if (i > 0) {
      smoothness.largestStep = std::max(smoothness.largestStep, std::abs(means[i] - means[i - 1]));
    }
  }
  smoothness.rmsPixels = std::sqrt(squares / n);
  return smoothness;
}

}  // namespace veldot::bench
