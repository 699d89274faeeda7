#include "scattered_strip.h"

#include <cmath>
#include <numbers>

namespace veldot::host {

namespace {

// The finaliser of MurmurHash3: a fixed mix, so the same picture comes out every time.
uint32_t mixed(uint32_t h) {
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h;
}

// Below 1, so the zoom never turns back and every wide column advances through the strip.
constexpr double kZoomDepth = 0.95;
constexpr int kZoomPeriods = 3;

}  // namespace

void paintScatteredStripRow(const uint32_t* stripRow, int strip, int factor, int y, uint32_t* out) {
  const int wide = strip * factor;
  const uint32_t seed = mixed(static_cast<uint32_t>(y) * 0x9E3779B9u + 7u);
  const double frequency = 2 * std::numbers::pi * kZoomPeriods / wide;
  const double phase = (seed >> 8) * (2 * std::numbers::pi / 16777216.0);
  // Dot i starts at wide column i * factor + its own offset 0 .. factor - 1.
  auto start = [&](int i) {
    return i * factor + static_cast<int>(mixed(seed ^ (static_cast<uint32_t>(i) * 0x27D4EB2Fu)) %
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
