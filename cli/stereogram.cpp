#include "stereogram.h"

#include "depth_levels.h"
#include "host_window.h"
#include "key_pattern.h"
#include "level_colours.h"
#include "library_calls.h"

namespace veldot::cli {

namespace {

void paintKeyStrip(HostWindow& window, const KeyStrip& key, int stripWidth) {
  if (key.pattern) {
    window.draw(patternStrip(*key.pattern, stripWidth, window.height()), 0, 0);
  } else {
    paintRandomStrip(window, key.dots, stripWidth);
  }
}

void paintDepthLevels(HostWindow& window, const Image& depth, int stripWidth, int levelCount,
                      bool invert) {
  const std::vector<int16_t> levels = depthLevels(depth, levelCount, invert);
  for (int y = 0; y < depth.height; ++y) {
    const int16_t* row = &levels[static_cast<std::size_t>(y) * depth.width];
    for (int x = 0; x < depth.width; ++x) window.at(stripWidth + x, y) = levelColour(row[x]);
  }
}

}  // namespace

Picture renderStereogram(const Image& depth, const RenderSettings& settings, const KeyStrip& key,
                         bool invert) {
  HostWindow window(settings.stripWidth + depth.width, depth.height);
  paintKeyStrip(window, key, settings.stripWidth);
  paintDepthLevels(window, depth, settings.stripWidth, settings.levelCount, invert);
  runRenderer(window, settings, levelColourTable(settings.levelCount));
  return window.picture();
}

Picture renderInPlace(const Image& picture, const RenderSettings& settings,
                      const std::vector<uint32_t>& levelColours) {
  HostWindow window(picture.width, picture.height);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const Rgba16& pixel = picture.at(x, y);
      window.at(x, y) = rgb(pixel.r >> 8, pixel.g >> 8, pixel.b >> 8);
    }
  }
  runRenderer(window, settings, levelColours);
  return window.picture();
}

}  // namespace veldot::cli
