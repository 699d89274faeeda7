// A picture's rows as a PNG layout stores them: samples of 1, 2, 4 or 8 bits, most significant
// first, or three bytes a pixel for RGB.
#pragma once

#include <cstdint>
#include <vector>

#include "colour_slots.h"
#include "png_layout.h"
#include "png_writer.h"

namespace veldot::image {

// Packs a row of width pixels into out. samples keeps the samples of the colours met so far.
void packRow(const uint32_t* pixels, int width, const PngLayout& layout, ColourSlots& samples,
             uint8_t* out);

// Packs a row given as places in a table of colours, as packRow packs pixels. samples holds the
// samples of the table's entries met so far.
void packPlaces(const PngRowSource::Row& source, int width, const PngLayout& layout,
                std::vector<uint32_t>& samples, uint8_t* out);

}  // namespace veldot::image
