// PNG files of every colour type and depth for the reader's tests, written with libpng directly
// so that they do not depend on the writer under test.
#pragma once

#include <cstdint>
#include <vector>

namespace fixture {

struct PngPlan {
  int colourType = 0;  // PNG_COLOR_TYPE_*
  int bitDepth = 8;
  int width = 1;
  int height = 1;
  bool interlaced = false;
  std::vector<uint16_t> samples;      // row-major, channels per pixel, each < 2^bitDepth
  std::vector<uint8_t> paletteRgb;    // palette only: r g b per entry
  std::vector<uint8_t> paletteAlpha;  // palette only: tRNS entries
  std::vector<uint16_t> transparent;  // grey or RGB only: the tRNS colour, 1 or 3 samples
};

int channelsOf(int colourType);

std::vector<uint8_t> encodePng(const PngPlan& plan);

// Replaces the data of the first chunk of type (e.g. "IDAT") and fixes up its length and CRC,
// so the file stays well-formed at the chunk level.
std::vector<uint8_t> withChunkData(const std::vector<uint8_t>& png, const char* type,
                                   const std::vector<uint8_t>& data);

}  // namespace fixture
