#include "scattered_strip.h"

#include <cmath>
#include <numbers>

#include "fixed_mix.h"

namespace veldot::host {

namespace {

// Below 1, so the zoom never turns back and every wide column advances through the strip.
constexpr double kZoomDepth = 0.95;
constexpr int kZoomPeriods = 3;

}  // namespace

void paintScatteredStripRow(const uint32_t* stripRow, int strip, int factor, int y, uint32_t* out) {
  const int wide = strip * factor;
  const uint32_t seed = fixedMix(static_cast<uint32_t>(y) * 0x9E3779B9u + 7u);
  const double frequency = 2 * std::numbers::pi * kZoomPeriods / wide;
  const double phase = (seed >> 8) * (2 * std::numbers::pi / 16777216.0);
  // Dot i starts at wide column i * factor + its own offset 0 .. factor - 1.
  auto start = [&](int i) {
    return i * factor + static_cast<int>(fixedMix(seed ^ (static_cast<uint32_t>(i) * 0x27D4EB2Fu)) %
                                         static_cast<uint32_t>(factor));
  };
  for (int x = 0; x < wide; ++x) {
    const auto zoomed =
        static_cast<int>(std::floor(x + kZoomDepth / frequency * std::sin(frequency * x + phase)));
    const int position = (zoomed % wide + wide) % wide;
    int dot = position / factor;
    if (position < start(dot)) dot = (dot + strip - 1) % strip;
    out[x] = stripRow[dot];
  }
}

}  // namespace veldot::host
