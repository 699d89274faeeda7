// Colour lists the PNG writer tests build pictures from: enough distinct colours to force each
// layout (grey ramps for the grey layouts, reds beyond 256 for RGB).
#pragma once

#include <cstdint>
#include <vector>

#include "veldot_host.h"

namespace png_test {

// count greys, step grey values apart from black.
inline std::vector<uint32_t> greys(int count, int step) {
  std::vector<uint32_t> colours;
  for (int i = 0; i < count; ++i)
    colours.push_back(veldot::host::rgb(i * step, i * step, i * step));
  return colours;
}

// count distinct colours that are not grey (the green channel counts the hundreds of reds).
inline std::vector<uint32_t> reds(int count) {
  std::vector<uint32_t> colours;
  for (int i = 0; i < count; ++i) colours.push_back(veldot::host::rgb(i % 256, i / 256, 7));
  return colours;
}

}  // namespace png_test
