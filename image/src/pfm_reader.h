// PFM decoding: the float relative of Netpbm, "Pf" (grey) or "PF" (RGB), a header of width,
// height and a scale whose sign gives the byte order, then 32-bit float rows bottom to top.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "decode_options.h"

namespace veldot::image {

// True when bytes begin with "PF" or "Pf" and whitespace.
bool looksLikePfm(const std::vector<uint8_t>& bytes);

// Decodes the picture in bytes, samples mapped by floatSamplesToImage with
// options.read.depthRange. Throws an input Error, whose message begins with name, for a
// malformed header, too few samples, and a size refused by checkPictureSize.
Image decodePfm(const std::vector<uint8_t>& bytes, const std::string& name,
                const DecodeOptions& options);

}  // namespace veldot::image
