// Choosing how a picture is stored in a PNG: the smallest colour type and bit depth that hold
// every pixel exactly.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "colour_slots.h"
#include "picture_types.h"

namespace veldot::image {

enum class PngColourType { kGrey, kPalette, kRgb };

struct PngLayout {
  PngColourType type = PngColourType::kRgb;
  int bitDepth = 8;               // 1, 2, 4 or 8
  std::vector<uint32_t> palette;  // kPalette only: entry i is the colour of index i, ascending

  bool operator==(const PngLayout&) const = default;
};

// The distinct colours of a picture, gathered as its rows pass: every one while there are at most
// 256, else only word that there are more. High bytes are ignored.
class PngColours {
 public:
  // Up to this many colours, pixels are checked against them all before the table.
  static constexpr std::size_t kFew = 4;

  void add(const uint32_t* pixels, std::size_t count);
  // The colours of colours, every one of them met (more than 256 as many).
  void assign(const std::vector<uint32_t>& colours, bool many);
  // More than 256 colours met.
  bool many() const { return many_; }
  // The colours met, ascending; empty once there are many.
  const std::vector<uint32_t>& ascending() const { return colours_; }

 private:
  void addOne(uint32_t colour);

  std::vector<uint32_t> colours_;
  ColourSlots met_;                   // colours known to be in the list
  std::array<uint32_t, kFew> few_{};  // while there are few: the list, repeated to fill them
  bool many_ = false;
};

// Grey when every pixel is grey and the grey depth needed is no deeper than a palette's (1 bit
// for black and white, 2 or 4 bits for greys on those steps, else 8); otherwise a palette of the
// smallest depth when there are at most 256 colours; otherwise 8-bit RGB. High bytes of the
// pixels are ignored.
PngLayout choosePngLayout(const Picture& picture);
// The same, from the colours of the whole picture.
PngLayout choosePngLayout(const PngColours& colours);

// The sample stored for colour in a row of the layout: the grey level or palette index at the
// layout's depth, or for RGB the colour itself.
uint32_t pngSampleOf(uint32_t colour, const PngLayout& layout);

}  // namespace veldot::image
