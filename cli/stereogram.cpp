#include "stereogram.h"

#include <utility>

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

void paintDepthLevels(HostWindow& window, const std::vector<int16_t>& levels, int depthWidth,
                      int stripWidth) {
  for (int y = 0; y < window.height(); ++y) {
    const int16_t* row = &levels[static_cast<std::size_t>(y) * depthWidth];
    for (int x = 0; x < depthWidth; ++x) window.at(stripWidth + x, y) = levelColour(row[x]);
  }
}

// The stereogram of a depth map already cut into levels (depthWidth per row).
Picture renderLevels(std::vector<int16_t> levels, int depthWidth, int height,
                     const RenderSettings& settings, const KeyStrip& key) {
  HostWindow window(settings.stripWidth + depthWidth, height);
  paintKeyStrip(window, key, settings.stripWidth);
  paintDepthLevels(window, levels, depthWidth, settings.stripWidth);
  levels = {};  // given back before the finished picture is copied out
  runRenderer(window, settings, levelColourTable(settings.levelCount));
  return window.picture();
}

}  // namespace

Picture renderStereogram(const Image& depth, const RenderSettings& settings, const KeyStrip& key,
                         bool invert) {
  return renderLevels(depthLevels(depth, settings.levelCount, invert), depth.width, depth.height,
                      settings, key);
}

Picture renderStereogram(Image&& depth, const RenderSettings& settings, const KeyStrip& key,
                         bool invert) {
  std::vector<int16_t> levels = depthLevels(depth, settings.levelCount, invert);
  const int width = depth.width;
  const int height = depth.height;
  depth = Image{};  // its memory serves the window and the picture that follow
  return renderLevels(std::move(levels), width, height, settings, key);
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
