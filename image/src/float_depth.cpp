/*
 * Maps float samples linearly to 16 bits, 65535 at the range's near end and 0 at its far end.
 * floatSamplesToImage settles on one range for the whole picture, then passes the samples of each
 * finite pixel through nearnessOf.
 */
#include "float_depth.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veldot::image {

namespace {

DepthRange rangeOf(const std::vector<float>& samples) {
  double lowest = std::numeric_limits<double>::infinity();
  double highest = -lowest;
  for (const float sample : samples) {
    if (!std::isfinite(sample)) continue;
    lowest = std::min(lowest, static_cast<double>(sample));
    highest = std::max(highest, static_cast<double>(sample));
  }
  if (lowest > highest) return DepthRange{1, 0};  // no finite sample: nothing to map
  return DepthRange{highest, lowest};
}

uint16_t nearnessOf(double sample, const DepthRange& range) {
  // Equal ends would divide by zero below.
  if (range.near == range.far) return 0;
  // Works whichever end is larger: with near 2 and far 10, sample 4 gives -6 / -8 = 0.75, stored
  // as 49151, and 12 is clamped to 0.
  const double toward = (sample - range.far) / (range.near - range.far);
  return static_cast<uint16_t>(std::lround(std::clamp(toward, 0.0, 1.0) * 65535.0));
}

}  // namespace

DepthRange distanceRangeOf(const std::vector<float>& samples) {
  const DepthRange largestNearest = rangeOf(samples);
  return DepthRange{largestNearest.far, largestNearest.near};
}

void floatSamplesToImage(const std::vector<float>& samples, int channels,
                         const std::optional<DepthRange>& range, Image& image) {
  const DepthRange used = range ? *range : rangeOf(samples);
  const float* sample = samples.data();
  for (Rgba16& pixel : image.pixels) {
    const float* rgb = sample;
    sample += channels;
    // The indices 0, last / 2 and last are 0, 1, 2 for RGB and all 0 for grey.
    const int last = channels == 1 ? 0 : 2;
    if (!std::isfinite(rgb[0]) || !std::isfinite(rgb[last / 2]) || !std::isfinite(rgb[last])) {
      pixel = Rgba16{0, 0, 0, 0};
      continue;
    }
    pixel = Rgba16{nearnessOf(rgb[0], used), nearnessOf(rgb[last / 2], used),
                   nearnessOf(rgb[last], used), 0xFFFF};
  }
}

}  // namespace veldot::image
