// TIFF decoding with libtiff: 8- and 16-bit unsigned integer and 32-bit float samples, grey or
// RGB (each with an alpha sample or not), in strips or tiles, contiguous or planar, with any
// compression libtiff decodes. The first directory only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "decode_options.h"

namespace veldot::image {

// True when bytes begin with a TIFF or BigTIFF header, either byte order.
bool looksLikeTiff(const std::vector<uint8_t>& bytes);

// Decodes the first picture in bytes. Integer samples are scaled to 0..65535 (an 8-bit v as
// v * 257; min-is-white grey turned over); float samples are mapped by floatSamplesToImage with
// options.read.depthRange. Throws an input Error, whose message begins with name, for a
// truncated or corrupt file, a layout outside the above, and a size refused by checkPictureSize.
Image decodeTiff(const std::vector<uint8_t>& bytes, const std::string& name,
                 const DecodeOptions& options);

}  // namespace veldot::image
