// The command's built-in demo scene at any size: its depth picture stretched over the window's
// depth columns (nearest pixel), cut into levels the way the command cuts it.
#pragma once

#include <cstdint>
#include <vector>

#include "veldot_host.h"

namespace bench {

// The demo scene's depth picture stretched to width x height.
veldot::host::Image stretchedDemoScene(int width, int height);

// Its level for every pixel, row-major, for levelCount levels.
std::vector<int16_t> demoLevels(int width, int height, int16_t levelCount);

}  // namespace bench
