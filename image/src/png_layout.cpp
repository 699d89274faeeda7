#include "png_layout.h"

#include <algorithm>
#include <array>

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

// Pixels checked with one branch.
constexpr std::size_t kBlock = 16;

int paletteDepthFor(std::size_t count) {
  if (count <= 2) return 1;
  if (count <= 4) return 2;
  if (count <= 16) return 4;
  return 8;
}

// Whether every one of kBlock pixels is one of few: compares the compiler makes a few vector
// instructions of, where a table lookup is a multiply and a load a pixel.
bool allAmong(const uint32_t* pixels, const std::array<uint32_t, PngColours::kFew>& few) {
  uint32_t missing = 0;
  for (std::size_t k = 0; k < kBlock; ++k) {
    const uint32_t colour = pixels[k] & kRgbMask;
    uint32_t other = 1;
    for (uint32_t known : few) other &= colour != known ? 1u : 0u;
    missing |= other;
  }
  return missing == 0;
}

}  // namespace

void PngColours::add(const uint32_t* pixels, std::size_t count) {
  // A picture's pixels are nearly all colours met long before: blocks of them are checked
  // against the few colours of a black and white picture, or the table, with one branch, not
  // one a pixel.
  std::size_t i = 0;
  while (i < count && !many_) {
    const std::size_t end = std::min(count, i + kBlock);
    if (end - i == kBlock) {
      if (!colours_.empty() && colours_.size() <= kFew && allAmong(pixels + i, few_)) {
        i = end;
        continue;
      }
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
  if (colours_.size() <= kFew) {
    // The list repeated to fill the few: an empty entry would match no pixel, but the loop over
    // them is cheaper whole.
    for (std::size_t k = 0; k < kFew; ++k) few_[k] = colours_[k % colours_.size()];
  }
}

void PngColours::assign(const std::vector<uint32_t>& colours, bool many) {
  *this = PngColours();
  if (many || colours.size() > 256) {
    many_ = true;
    return;
  }
  for (uint32_t colour : colours) addOne(colour & kRgbMask);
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
