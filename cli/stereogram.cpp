#include "stereogram.h"

#include <algorithm>
#include <optional>

#include "column_filter.h"
#include "depth_levels.h"
#include "host_window.h"
#include "key_pattern.h"
#include "level_colours.h"
#include "library_calls.h"
#include "oversampling.h"

namespace veldot::cli {

namespace {

// Rows rendered per window: the renderers work row by row, so an oversampled picture is rendered
// in bands of rows of about this many window pixels (16 MB), however large it is. Bands start
// on even rows, since doit2 splits odd separations by the parity of the row.
constexpr long long kBandPixels = 1 << 22;

// The key strip, stripWidth wide and height high, as the library or the pattern paints it.
Picture keyStripPicture(const KeyStrip& key, int stripWidth, int height) {
  if (key.pattern) return patternStrip(*key.pattern, stripWidth, height);
  HostWindow window(stripWidth, height);
  paintRandomStrip(window, key.dots, stripWidth);
  return window.picture();
}

// Rows top.. of the stereogram rendered in window: the strip's rows, then each depth pixel's
// level over factor columns.
void paintBand(HostWindow& window, const Picture& strip, const std::vector<int16_t>& levels,
               int depthWidth, int top, int factor) {
  for (int y = 0; y < window.height(); ++y) {
    for (int x = 0; x < strip.width; ++x) window.at(x, y) = strip.at(x, top + y);
    const int16_t* row = &levels[static_cast<std::size_t>(top + y) * depthWidth];
    uint32_t* out = &window.at(strip.width, y);
    for (int x = 0; x < depthWidth; ++x) {
      const uint32_t colour = levelColour(row[x]);
      for (int i = 0; i < factor; ++i) *out++ = colour;
    }
  }
}

}  // namespace

namespace {

// The stereogram of a depth map already cut into levels for the oversampled settings, depthWidth
// pixels by height.
Picture renderLevels(const std::vector<int16_t>& levels, int depthWidth, int height,
                     const RenderSettings& settings, const KeyStrip& key, int oversample) {
  const RenderSettings wide = oversampledSettings(settings, oversample);
  // Painted at its own width and each dot widened, so the dots keep their size.
  const Picture strip = widenColumns(keyStripPicture(key, settings.stripWidth, height), oversample);
  const std::vector<uint32_t> levelColours = levelColourTable(wide.levelCount);
  const int windowWidth = wide.stripWidth + depthWidth * oversample;
  const int bandHeight = static_cast<int>(std::max(2LL, kBandPixels / windowWidth / 2 * 2));
  Picture stereogram(settings.stripWidth + depthWidth, height);
  // One window serves every band of its height: each band repaints all of its pixels.
  std::optional<HostWindow> window;
  for (int top = 0; top < height; top += bandHeight) {
    const int rows = std::min(bandHeight, height - top);
    if (!window || window->height() != rows) window.emplace(windowWidth, rows);
    paintBand(*window, strip, levels, depthWidth, top, oversample);
    runRenderer(*window, wide, levelColours);
    narrowColumnsInto(window->pixels(), windowWidth, rows, oversample, stereogram, top);
  }
  return stereogram;
}

}  // namespace

Picture renderStereogram(const Image& depth, const RenderSettings& settings, const KeyStrip& key,
                         bool invert, int oversample) {
  const int levelCount = oversampledSettings(settings, oversample).levelCount;
  return renderLevels(depthLevels(depth, levelCount, invert), depth.width, depth.height, settings,
                      key, oversample);
}

Picture renderStereogram(Image&& depth, const RenderSettings& settings, const KeyStrip& key,
                         bool invert, int oversample) {
  const int levelCount = oversampledSettings(settings, oversample).levelCount;
  const std::vector<int16_t> levels = depthLevels(depth, levelCount, invert);
  const int width = depth.width;
  const int height = depth.height;
  depth = Image{};  // its memory serves the windows and the picture that follow
  return renderLevels(levels, width, height, settings, key, oversample);
}

Picture renderInPlace(const Picture& picture, const RenderSettings& settings,
                      const std::vector<uint32_t>& levelColours) {
  HostWindow window(picture.width, picture.height);
  window.draw(picture, 0, 0);
  runRenderer(window, settings, levelColours);
  return window.picture();
}

}  // namespace veldot::cli
