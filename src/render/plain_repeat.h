// The plain repeat of the key strip across a row: colors[x] = colors[x - stripWidth] for x from
// stripWidth up, left to right, so that column x holds the strip colour of x mod stripWidth.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "veldot.h"

namespace veldot {

// colors holds at least width entries. The same entries as the column-by-column copy, in whole
// blocks: once the first k * stripWidth entries hold the repeat, the next as many are a copy of
// them.
inline void plainRepeat(COLORREF* colors, int16_t stripWidth, int16_t width) {
  if (stripWidth <= 0) return;  // a strip of 0 copies every entry onto itself
  for (int32_t filled = stripWidth; filled < width;) {
    const int32_t count = std::min<int32_t>(filled, width - filled);
    std::memcpy(&colors[filled], &colors[0], static_cast<size_t>(count) * sizeof(COLORREF));
    filled += count;
  }
}

}  // namespace veldot
