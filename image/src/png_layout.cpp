#include "png_layout.h"

#include <algorithm>

#include "colour_slots.h"

namespace veldot::image {

namespace {

constexpr uint32_t kRgbMask = 0x00FFFFFF;

bool isGrey(uint32_t colour) {
  return redOf(colour) == greenOf(colour) && redOf(colour) == blueOf(colour);
}

// The least grey depth whose steps hit v: 255 / (2^depth - 1) divides it.
int greyDepthOf(uint32_t v) {
  if (v % 255 == 0) return 1;
  if (v % 85 == 0) return 2;
  if (v % 17 == 0) return 4;
  return 8;
}

int paletteDepthFor(std::size_t count) {
  if (count <= 2) return 1;
  if (count <= 4) return 2;
  if (count <= 16) return 4;
  return 8;
}

}  // namespace

void PngColours::add(const uint32_t* pixels, std::size_t count) {
  // A picture's pixels are nearly all colours met long before: blocks of them are checked
  // against the table with one branch, not one a pixel.
  constexpr std::size_t kBlock = 16;
  std::size_t i = 0;
  while (i < count && !many_) {
    const std::size_t end = std::min(count, i + kBlock);
    if (end - i == kBlock) {
      uint32_t missing = 0;
      for (std::size_t k = i; k < end; ++k) {
        const uint32_t colour = pixels[k] & kRgbMask;
        missing |= met_[colour].colour ^ colour;
      }
      if (missing == 0) {
        i = end;
        continue;
      }
    }
    for (; i < end && !many_; ++i) addOne(pixels[i] & kRgbMask);
  }
}

void PngColours::addOne(uint32_t colour) {
  ColourSlots::Slot& slot = met_[colour];
  if (slot.colour == colour) return;
  slot.colour = colour;
  const auto place = std::lower_bound(colours_.begin(), colours_.end(), colour);
  if (place != colours_.end() && *place == colour) return;
  if (colours_.size() == 256) {
    many_ = true;
    colours_.clear();
    return;
  }
  colours_.insert(place, colour);
}

void PngColours::assign(const std::vector<uint32_t>& colours, bool many) {
  *this = PngColours();
  if (many || colours.size() > 256) {
    many_ = true;
    return;
  }
  colours_ = colours;
  std::sort(colours_.begin(), colours_.end());
  colours_.erase(std::unique(colours_.begin(), colours_.end()), colours_.end());
}

PngLayout choosePngLayout(const Picture& picture) {
  PngColours colours;
  colours.add(picture.pixels.data(), picture.pixels.size());
  return choosePngLayout(colours);
}

PngLayout choosePngLayout(const PngColours& gathered) {
  if (gathered.many() || gathered.ascending().empty()) return PngLayout{};
  std::vector<uint32_t> colours = gathered.ascending();
  const bool grey = std::all_of(colours.begin(), colours.end(), isGrey);
  const int paletteDepth = paletteDepthFor(colours.size());
  if (grey) {
    int greyDepth = 1;
    for (uint32_t colour : colours) greyDepth = std::max(greyDepth, greyDepthOf(redOf(colour)));
    if (greyDepth <= paletteDepth) return PngLayout{PngColourType::kGrey, greyDepth, {}};
  }
  return PngLayout{PngColourType::kPalette, paletteDepth, std::move(colours)};
}

uint32_t pngSampleOf(uint32_t colour, const PngLayout& layout) {
  colour &= kRgbMask;
  switch (layout.type) {
    case PngColourType::kGrey:
      return redOf(colour) / (255u / ((1u << layout.bitDepth) - 1));
    case PngColourType::kPalette:
      return static_cast<uint32_t>(
          std::lower_bound(layout.palette.begin(), layout.palette.end(), colour) -
          layout.palette.begin());
    case PngColourType::kRgb:
      break;
  }
  return colour;
}

}  // namespace veldot::image
