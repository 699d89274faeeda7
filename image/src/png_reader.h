// PNG decoding: every colour type and bit depth the format has, interlaced or not.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture_types.h"

namespace veldot::image {

// True when bytes begin with the PNG signature.
bool looksLikePng(const std::vector<uint8_t>& bytes);

// Decodes a whole PNG file held in bytes. Grey becomes equal r, g and b; palette entries and
// tRNS transparency are expanded; pictures without alpha get a = 65535; 1-, 2- and 4-bit samples
// are scaled to the full range. No gamma or colour-space conversion is made: samples arrive as
// stored. Throws an input Error, whose message begins with name, for a truncated or
// corrupt file and for a picture with a side above kMaxPictureSide.
Image decodePng(const std::vector<uint8_t>& bytes, const std::string& name);

}  // namespace veldot::image
