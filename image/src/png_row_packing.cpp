/*
 * Turns one row at a time into packed PNG samples, from 32-bit pixels or from byte places in a
 * colour table. Both routes end in one packer that asks a callable for the sample at x, so they
 * differ only in how a sample is found; RGB rows bypass it and are written byte by byte. Samples
 * worked out for a colour are kept in a store the caller owns, which has to stay with one layout
 * because its values depend on it.
 */
#include "png_row_packing.h"

namespace veldot::image {

namespace {

// Packs width samples, sampleAt(x) each, kDepth bits apiece: the depth fixed at compile time, so
// a byte's samples are gathered in a loop the compiler unrolls.
template <int kDepth, typename SampleAt>
void packSamples(int width, SampleAt sampleAt, uint8_t* out) {
  constexpr int kPerByte = 8 / kDepth;
  int x = 0;
  for (; x + kPerByte <= width; x += kPerByte) {
    unsigned byte = 0;
    for (int i = 0; i < kPerByte; ++i) byte = byte << kDepth | sampleAt(x + i);
    *out++ = static_cast<uint8_t>(byte);
  }
  // A width that does not fill the last byte leaves its samples in the high bits, with zeros
  // below. Ten 1-bit samples leave x = 8 here and filled = 2 after the loop, so the byte is
  // shifted left by 6.
  if (x == width) return;
  unsigned byte = 0;
  int filled = 0;
  for (; x < width; ++x, filled += kDepth) byte = byte << kDepth | sampleAt(x);
  *out = static_cast<uint8_t>(byte << (8 - filled));
}

template <typename SampleAt>
void packAtDepth(int depth, int width, SampleAt sampleAt, uint8_t* out) {
  switch (depth) {
    case 1:
      return packSamples<1>(width, sampleAt, out);
    case 2:
      return packSamples<2>(width, sampleAt, out);
    case 4:
      return packSamples<4>(width, sampleAt, out);
    default:
      return packSamples<8>(width, sampleAt, out);
  }
}

// A grey layout's sample is the grey level over its step: no table needed.
template <int kDepth>
void packGrey(const uint32_t* pixels, int width, uint8_t* out) {
  // The step is 255, 85, 17 or 1 for 1, 2, 4 or 8 bits: at 2 bits, level 170 gives sample 2.
  // Division drops any remainder, so levels must be multiples of the step to survive unchanged.
  constexpr uint32_t kStep = 255u / ((1u << kDepth) - 1);
  packSamples<kDepth>(
      width, [pixels](int x) { return (pixels[x] & 0xFFu) / kStep; }, out);
}

void packRgb(int width, const uint32_t* pixels, uint8_t* out) {
  for (int x = 0; x < width; ++x) {
    *out++ = static_cast<uint8_t>(redOf(pixels[x]));
    *out++ = static_cast<uint8_t>(greenOf(pixels[x]));
    *out++ = static_cast<uint8_t>(blueOf(pixels[x]));
  }
}

}  // namespace

void packRow(const uint32_t* pixels, int width, const PngLayout& layout, ColourSlots& samples,
             uint8_t* out) {
  switch (layout.type) {
    case PngColourType::kRgb:
      return packRgb(width, pixels, out);
    case PngColourType::kGrey:
      switch (layout.bitDepth) {
        case 1:
          return packGrey<1>(pixels, width, out);
        case 2:
          return packGrey<2>(pixels, width, out);
        case 4:
          return packGrey<4>(pixels, width, out);
        default:
          return packGrey<8>(pixels, width, out);
      }
    case PngColourType::kPalette:
      break;
  }
  const auto sampleAt = [&](int x) {
    const uint32_t colour = pixels[x] & 0x00FFFFFFu;
    ColourSlots::Slot& slot = samples[colour];
    // The slot may hold another colour, which is then replaced: a clash costs a new pngSampleOf
    // call.
    if (slot.colour != colour) slot = ColourSlots::Slot{colour, pngSampleOf(colour, layout)};
    return slot.value;
  };
  packAtDepth(layout.bitDepth, width, sampleAt, out);
}

void packPlaces(const PngRowSource::Row& source, int width, const PngLayout& layout,
                std::vector<uint32_t>& samples, uint8_t* out) {
  // Only entries beyond those already in samples are worked out, so the table may grow between
  // rows but its earlier entries must not change.
  for (std::size_t i = samples.size(); i < source.colourCount; ++i) {
    samples.push_back(pngSampleOf(source.colours[i], layout));
  }
  const uint8_t* places = source.places;
  if (layout.type == PngColourType::kRgb) {
    for (int x = 0; x < width; ++x) {
      const uint32_t colour = source.colours[places[x]];
      *out++ = static_cast<uint8_t>(redOf(colour));
      *out++ = static_cast<uint8_t>(greenOf(colour));
      *out++ = static_cast<uint8_t>(blueOf(colour));
    }
    return;
  }
  const uint32_t* sampleOf = samples.data();
  packAtDepth(
      layout.bitDepth, width, [&](int x) { return sampleOf[places[x]]; }, out);
}

}  // namespace veldot::image
