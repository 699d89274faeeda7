// The scenes the renderers are measured on: a key strip of random black and white dots painted
// by the library, and right of it a depth map in the colours of a level table.
#pragma once

#include <cstdint>
#include <vector>

#include "support/bench_window.h"
#include "veldot.h"

namespace bench {

enum class Scene {
  Flat,   // every depth pixel on the far plane
  Demo,   // the command's demo scene: a dome, a stepped pyramid and a raised word
  Busy,   // a new random level every 1 to 8 pixels
  Noise,  // a new random level at every pixel
};

const char* sceneName(Scene scene);

// Distinct colours for levels 0 .. count - 1, none of them black or white.
std::vector<COLORREF> levelColours(int16_t count);

// Paints the strip and the scene's depth map over the whole window and keeps it as the scene.
void paintScene(BenchWindow& window, Scene scene, int16_t stripWidth,
                const std::vector<COLORREF>& levels);

}  // namespace bench
