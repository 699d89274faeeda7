// The renderers measured, looked up in the module by name so that a renderer the module does not
// export yet is simply left out, each with the largest level count its limits allow.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "veldot.h"

namespace bench {

struct Renderer {
  std::string name;
  // The largest levelCount the renderer's limits allow with this strip width (depth divisor 1).
  int16_t maxLevels;
  std::function<int16_t(HWND, HDC, const COLORREF*, int16_t stripWidth, int16_t levelCount)> render;
};

// DOIT, DOIT2 and RDSGEN methods 1, 2 and 3, those the module exports.
std::vector<Renderer> exportedRenderers(int16_t stripWidth);

}  // namespace bench
