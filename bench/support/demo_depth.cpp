/*
 * Samples the built-in scene for each target pixel and has depthLevels() turn the stretched
 * picture into level numbers.
 */
#include "support/demo_depth.h"

#include "demo_scene.h"
#include "depth_levels.h"

namespace bench {

veldot::host::Image stretchedDemoScene(int width, int height) {
  const veldot::host::Image scene = veldot::host::demoScene();
  veldot::host::Image stretched(width, height);
  for (int y = 0; y < height; ++y) {
    // Multiplies in 64 bits and rounds down, so the index stays inside the source: 400 rows
    // stretched to 1000 give row 399 for y = 999.
    const int sourceY = static_cast<int>(int64_t{y} * scene.height / height);
    for (int x = 0; x < width; ++x) {
      const int sourceX = static_cast<int>(int64_t{x} * scene.width / width);
      stretched.at(x, y) = scene.at(sourceX, sourceY);
    }
  }
  return stretched;
}

std::vector<int16_t> demoLevels(int width, int height, int16_t levelCount) {
  return veldot::host::depthLevels(stretchedDemoScene(width, height), levelCount, false);
}

}  // namespace bench
