// Choosing how a picture is stored in a PNG: the smallest colour type and bit depth that hold
// every pixel exactly.
#pragma once

#include <cstdint>
#include <vector>

#include "picture_types.h"

namespace veldot::image {

enum class PngColourType { kGrey, kPalette, kRgb };

struct PngLayout {
  PngColourType type = PngColourType::kRgb;
  int bitDepth = 8;               // 1, 2, 4 or 8
  std::vector<uint32_t> palette;  // kPalette only: entry i is the colour of index i, ascending
};

// Grey when every pixel is grey and the grey depth needed is no deeper than a palette's (1 bit
// for black and white, 2 or 4 bits for greys on those steps, else 8); otherwise a palette of the
// smallest depth when there are at most 256 colours; otherwise 8-bit RGB. High bytes of the
// pixels are ignored.
PngLayout choosePngLayout(const Picture& picture);

// The sample stored for colour in a row of the layout: the grey level or palette index at the
// layout's depth, or for RGB the colour itself.
uint32_t pngSampleOf(uint32_t colour, const PngLayout& layout);

}  // namespace veldot::image
