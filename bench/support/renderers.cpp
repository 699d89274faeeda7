/*
 * Looks the renderers up by name at run time and wraps each one found in the same call signature.
 * RDSGEN yields three entries, one for each method, so callers need not know that it takes more
 * arguments. The limits are worked out here from the strip width, at a depth divisor of 1.
 */
#include "support/renderers.h"

#include <dlfcn.h>

#include <algorithm>

namespace bench {

namespace {

using ShiftRenderer = int16_t (*)(HWND, HDC, const COLORREF*, int16_t, int16_t);
using MethodRenderer = int16_t (*)(HWND, HDC, const COLORREF*, int16_t, int16_t, int16_t, int16_t);

// The level lookup's table is at most 16384 entries.
constexpr int32_t kLargestTable = 16384;

int16_t clampLevels(int32_t count) {
  return static_cast<int16_t>(std::clamp<int32_t>(count, 1, kLargestTable));
}

template <typename Function>
Function exported(const char* name) {
  // dlsym returns null for a name it cannot find, which the callers test before adding a renderer.
  return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace

std::vector<Renderer> exportedRenderers(int16_t stripWidth) {
  std::vector<Renderer> renderers;
  // At least 1, as the pair limit below divides by it.
  const int32_t strip = std::max<int32_t>(stripWidth, 1);
  if (auto doit = exported<ShiftRenderer>("DOIT")) {
    // Every level below the strip width.
    renderers.push_back(Renderer{"DOIT", clampLevels(strip), doit});
  }
  if (auto doit2 = exported<ShiftRenderer>("DOIT2")) {
    renderers.push_back(Renderer{"DOIT2", clampLevels(strip + 1), doit2});
  }
  if (auto rdsgen = exported<MethodRenderer>("RDSGEN")) {
    // Method 1 has no limit of its own; methods 2 and 3: 2 * S * d * n <= 32767, and method 3
    // also 16 * d * n <= 32767.
    const int16_t pairLimit = clampLevels(32767 / (2 * strip));
    // Indexed by method - 1. The 16 * n rule allows 2047 levels, so it is the tighter one only for
    // strips narrower than 8.
    const int16_t limits[] = {clampLevels(kLargestTable), pairLimit,
                              std::min(pairLimit, clampLevels(32767 / 16))};
    for (int16_t method = 1; method <= 3; ++method) {
      renderers.push_back(Renderer{"RDSGEN" + std::to_string(method), limits[method - 1],
                                   [rdsgen, method](HWND hwnd, HDC hdc, const COLORREF* levels,
                                                    int16_t stripWidth, int16_t count) {
                                     // The method is fixed by the capture, and the last argument
                                     // is the depth divisor.
                                     return rdsgen(hwnd, hdc, levels, stripWidth, count, method, 1);
                                   }});
    }
  }
  return renderers;
}

}  // namespace bench
