// The colours of one animation frame as a palette of at most 256 entries, for formats that index
// their pixels (GIF).
#pragma once

#include <cstdint>
#include <vector>

#include "picture_types.h"

namespace veldot::image {

struct FramePalette {
  std::vector<uint32_t> colours;  // ascending 24-bit colours, at most 256
  bool exact = true;              // false: the frame has more colours, mapped to the nearest
};

// The frame's colours when there are at most 256 of them, else a fixed colour cube of 6 red,
// 7 green and 6 blue steps (252 colours) that every colour is mapped to the nearest of.
FramePalette framePalette(const Picture& frame);

// The index of colour in palette: exact for an exact palette, the nearest cube entry otherwise.
uint8_t paletteIndexOf(uint32_t colour, const FramePalette& palette);

}  // namespace veldot::image
