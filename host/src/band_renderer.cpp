#include "band_renderer.h"

#include <algorithm>

#include "column_filter.h"
#include "depth_levels.h"
#include "key_pattern.h"
#include "level_colours.h"
#include "library_calls.h"
#include "oversampling.h"

namespace veldot::host {

namespace {

// Window pixels per band (16 MB).
constexpr long long kBandPixels = 1 << 22;

Picture paintedRandomStrip(const KeyStrip& key, int stripWidth, int height) {
  if (key.pattern) return Picture{};
  HostWindow window(stripWidth, height);
  paintRandomStrip(window, key.dots, stripWidth);
  return window.picture();
}

}  // namespace

BandRenderer::BandRenderer(const RenderSettings& settings, const KeyStrip& key, int depthWidth,
                           int height, bool invert, int oversample)
    : settings_(settings),
      wide_(oversampledSettings(settings, oversample)),
      key_(key),
      depthWidth_(depthWidth),
      invert_(invert),
      factor_(oversample),
      randomStrip_(paintedRandomStrip(key, settings.stripWidth, height)),
      levelColours_(levelColourTable(wide_.levelCount)) {
  const int windowWidth = wide_.stripWidth + depthWidth * oversample;
  bandHeight_ = static_cast<int>(std::max(2LL, kBandPixels / windowWidth / 2 * 2));
}

// The band's window: the strip's rows, each dot widened to factor columns so the dots keep their
// size, then each depth pixel's level over factor columns.
void BandRenderer::paint(int top, int rows, const Rgba16* depth) {
  HostWindow& window = *window_;
  const int strip = settings_.stripWidth;
  std::vector<uint32_t> patternRow;
  std::vector<int16_t> levels(static_cast<std::size_t>(depthWidth_));
  for (int y = 0; y < rows; ++y) {
    const uint32_t* stripRow;
    if (key_.pattern) {
      patternRow = patternStripRow(*key_.pattern, strip, top + y);
      stripRow = patternRow.data();
    } else {
      stripRow = &randomStrip_.pixels[static_cast<std::size_t>(top + y) * strip];
    }
    uint32_t* out = &window.at(0, y);
    for (int x = 0; x < strip; ++x) {
      for (int i = 0; i < factor_; ++i) *out++ = stripRow[x];
    }
    depthLevelsOf(depth + static_cast<std::size_t>(y) * depthWidth_, levels.size(),
                  wide_.levelCount, invert_, levels.data());
    for (int x = 0; x < depthWidth_; ++x) {
      const uint32_t colour = levelColour(levels[static_cast<std::size_t>(x)]);
      for (int i = 0; i < factor_; ++i) *out++ = colour;
    }
  }
}

void BandRenderer::render(int top, int rows, const Rgba16* depth, uint32_t* out) {
  const int windowWidth = wide_.stripWidth + depthWidth_ * factor_;
  if (!window_ || window_->height() != rows) window_.emplace(windowWidth, rows);
  paint(top, rows, depth);
  runRenderer(*window_, wide_, levelColours_);
  if (factor_ == 1) {
    // Nothing to average: the window's rows are the stereogram's.
    std::copy(window_->pixels(), window_->pixels() + static_cast<std::size_t>(rows) * windowWidth,
              out);
    return;
  }
  narrowRows(window_->pixels(), windowWidth, rows, factor_, out);
}

}  // namespace veldot::host
