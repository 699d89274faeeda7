// Depth maps fitted to a print or a dot grid. Bilinear, since a depth map is a smooth surface
// more often than not, and its steps stay where they were to within a pixel; the source is read
// once, forward, so a decoder that streams its rows keeps doing so.
#include <algorithm>
#include <cmath>

#include "veldot_host.h"

namespace veldot::host {

namespace {

constexpr uint32_t kWhole = 65536;  // weights in 16 fractional bits

// Where output index i of count falls among source's, pixel centres aligned, clamped inside.
double sourcePosition(int i, int count, int source) {
  const double at = (i + 0.5) * source / count - 0.5;
  return std::clamp(at, 0.0, double(source - 1));
}

uint16_t mixed(uint32_t a, uint32_t b, uint32_t weightOfB) {
  return static_cast<uint16_t>((a * (kWhole - weightOfB) + b * weightOfB + kWhole / 2) >> 16);
}

Rgba16 mixed(const Rgba16& a, const Rgba16& b, uint32_t weightOfB) {
  return Rgba16{mixed(a.r, b.r, weightOfB), mixed(a.g, b.g, weightOfB), mixed(a.b, b.b, weightOfB),
                mixed(a.a, b.a, weightOfB)};
}

}  // namespace

ResampledDepthRows::ResampledDepthRows(DepthRows& source, int width, int height)
    : source_(source),
      width_(width),
      height_(height),
      above_(static_cast<std::size_t>(source.width())),
      below_(static_cast<std::size_t>(source.width())),
      left_(static_cast<std::size_t>(width)),
      mix_(static_cast<std::size_t>(width)) {
  for (int x = 0; x < width; ++x) {
    const double at = sourcePosition(x, width, source.width());
    left_[x] = static_cast<int>(at);
    mix_[x] = static_cast<uint32_t>(std::lround((at - left_[x]) * kWhole));
  }
}

// Reads on until below_ holds source row sourceRow + 1 and above_ row sourceRow, or, for the
// last row, below_ holds sourceRow itself. Output rows never go back up the source.
void ResampledDepthRows::advanceTo(int sourceRow) {
  const int wanted = std::min(sourceRow + 1, source_.height() - 1);
  while (held_ < wanted) {
    std::swap(above_, below_);
    source_.read(below_.data(), 1);
    ++held_;
  }
}

void ResampledDepthRows::read(Rgba16* rows, int count) {
  const int last = source_.width() - 1;
  for (int i = 0; i < count; ++i, ++next_) {
    const double at = sourcePosition(next_, height_, source_.height());
    const int top = static_cast<int>(at);
    const uint32_t down = static_cast<uint32_t>(std::lround((at - top) * kWhole));
    advanceTo(top);
    // At the last row below_ is row top itself.
    const std::vector<Rgba16>& upper = held_ == top ? below_ : above_;
    Rgba16* out = rows + static_cast<std::size_t>(i) * width_;
    for (int x = 0; x < width_; ++x) {
      const int left = left_[x];
      const int right = std::min(left + 1, last);
      const Rgba16 high = mixed(upper[left], upper[right], mix_[x]);
      const Rgba16 low = mixed(below_[left], below_[right], mix_[x]);
      out[x] = mixed(high, low, down);
    }
  }
}

}  // namespace veldot::host
