/*
 * Builds the picture a renderer reads: the library paints the key strip, paintDepth() fills the
 * columns to its right with colours from the level table, and the window then keeps the result.
 * The level table must not be empty, since its size is the divisor for random levels. The random
 * scenes come from a generator restarted for each painting, so the same arguments give the same
 * depth map.
 */
#include "support/scenes.h"

#include <algorithm>

#include "support/demo_depth.h"

namespace bench {

namespace {

const COLORREF kDots[] = {0x00FFFFFF, 0x00000000};

class Xorshift {
 public:
  uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }

 private:
  // Must not be zero: shifts and exclusive-ors would then yield zero for ever.
  uint32_t state_ = 2463534242u;
};

void paintDepth(BenchWindow& window, Scene scene, int16_t stripWidth,
                const std::vector<COLORREF>& levels) {
  const int16_t count = static_cast<int16_t>(levels.size());
  const int32_t width = window.width();
  const int32_t height = window.height();
  COLORREF* pixels = window.pixels();
  Xorshift random;
  const int32_t first = std::max<int32_t>(stripWidth, 0);
  // Covers only the columns right of the strip, so the index below subtracts first from x.
  const std::vector<int16_t> demo =
      scene == Scene::Demo ? demoLevels(width - first, height, count) : std::vector<int16_t>{};
  for (int32_t y = 0; y < height; ++y) {
    COLORREF* row = pixels + int64_t{y} * width;
    // Starts afresh on each row, so a run never continues on to the next one.
    int32_t runLeft = 0;
    int16_t busyLevel = 0;
    for (int32_t x = first; x < width; ++x) {
      int16_t level = 0;
      if (scene == Scene::Demo) level = demo[static_cast<size_t>(y * (width - first) + x - first)];
      if (scene == Scene::Busy) {
        if (runLeft == 0) {
          busyLevel = static_cast<int16_t>(random.next() % static_cast<uint32_t>(count));
          // The remainder is 0 to 7, which makes runs of 1 to 8 pixels.
          runLeft = static_cast<int32_t>(1 + random.next() % 8);
        }
        --runLeft;
        level = busyLevel;
      }
      if (scene == Scene::Noise) {
        level = static_cast<int16_t>(random.next() % static_cast<uint32_t>(count));
      }
      row[x] = levels[static_cast<size_t>(level)];
    }
  }
}

}  // namespace

const char* sceneName(Scene scene) {
  switch (scene) {
    case Scene::Flat:
      return "flat";
    case Scene::Demo:
      return "demo";
    case Scene::Busy:
      return "busy";
    case Scene::Noise:
      return "noise";
  }
  return "?";
}

std::vector<COLORREF> levelColours(int16_t count) {
  std::vector<COLORREF> colours;
  for (int16_t level = 0; level < count; ++level) {
    // Level 1 is 0x00400101 and level 256 is 0x00410100. Even level 16383 gives 0x00803EFF, so the
    // colours stay distinct and within 24 bits.
    colours.push_back(0x00400000u + static_cast<COLORREF>(level) * 0x00000101u);
  }
  return colours;
}

void paintScene(BenchWindow& window, Scene scene, int16_t stripWidth,
                const std::vector<COLORREF>& levels) {
  SETKEYRAND(window.hwnd(), window.hdc(), kDots, stripWidth, 2);
  paintDepth(window, scene, stripWidth, levels);
  // Comes last, so that restore() brings back strip and depth map together.
  window.keep();
}

}  // namespace bench
