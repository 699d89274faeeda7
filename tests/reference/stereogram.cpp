// The oversampled stereogram as it stood before its hot paths were reworked, kept verbatim (in a
// namespace of its own) so the golden tests can hold the present code to exactly the same
// pictures: the strip widened, every band painted, rendered and its columns averaged in plain
// loops. It calls the present code for the depth levels (pinned by depth_levels.cpp), the key
// strip and the renderer, so what it pins is the widening, the banding and the column filter.
#include <algorithm>

#include "column_filter.h"
#include "depth_levels.h"
#include "host_window.h"
#include "key_pattern.h"
#include "level_colours.h"
#include "library_calls.h"
#include "oversampling.h"
#include "reference/picture_pipeline.h"

namespace reference {

using namespace veldot::host;

Picture widenColumns(const Picture& picture, int factor) {
  Picture wide(picture.width * factor, picture.height);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < wide.width; ++x) wide.at(x, y) = picture.at(x / factor, y);
  }
  return wide;
}

Picture narrowColumns(const Picture& picture, int factor) {
  Picture narrow(picture.width / factor, picture.height);
  const auto half = static_cast<uint32_t>(factor / 2);
  const auto count = static_cast<uint32_t>(factor);
  for (int y = 0; y < narrow.height; ++y) {
    for (int x = 0; x < narrow.width; ++x) {
      uint32_t red = 0, green = 0, blue = 0;
      for (int i = 0; i < factor; ++i) {
        const uint32_t colour = picture.at(x * factor + i, y);
        red += redOf(colour);
        green += greenOf(colour);
        blue += blueOf(colour);
      }
      narrow.at(x, y) = rgb((red + half) / count, (green + half) / count, (blue + half) / count);
    }
  }
  return narrow;
}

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
    for (int x = 0; x < depthWidth * factor; ++x) {
      window.at(strip.width + x, y) = levelColour(row[x / factor]);
    }
  }
}

}  // namespace

Picture renderStereogram(const Image& depth, const RenderSettings& settings, const KeyStrip& key,
                         bool invert, int oversample) {
  const RenderSettings wide = oversampledSettings(settings, oversample);
  // Painted at its own width and each dot widened, so the dots keep their size.
  const Picture strip =
      reference::widenColumns(keyStripPicture(key, settings.stripWidth, depth.height), oversample);
  const std::vector<int16_t> levels = veldot::host::depthLevels(depth, wide.levelCount, invert);
  const std::vector<uint32_t> levelColours = levelColourTable(wide.levelCount);
  const int windowWidth = wide.stripWidth + depth.width * oversample;
  const int bandHeight = static_cast<int>(std::max(2LL, kBandPixels / windowWidth / 2 * 2));
  Picture stereogram(settings.stripWidth + depth.width, depth.height);
  for (int top = 0; top < depth.height; top += bandHeight) {
    HostWindow window(windowWidth, std::min(bandHeight, depth.height - top));
    paintBand(window, strip, levels, depth.width, top, oversample);
    runRenderer(window, wide, levelColours);
    const Picture band = reference::narrowColumns(window.picture(), oversample);
    std::copy(band.pixels.begin(), band.pixels.end(), &stereogram.at(0, top));
  }
  return stereogram;
}

}  // namespace reference
