// WebP decoding with libwebp: lossy and lossless, with or without alpha; of an animation, the
// first frame as shown on its canvas.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "decode_options.h"

namespace veldot::image {

// True when bytes begin with a RIFF header of form WEBP.
bool looksLikeWebp(const std::vector<uint8_t>& bytes);

// Decodes the picture (or an animation's first frame) in bytes: an 8-bit sample v becomes v * 257;
// a is 65535 where the file has no alpha. Throws an input Error, whose message begins with name,
// for a truncated or corrupt file and a size refused by checkPictureSize.
Image decodeWebp(const std::vector<uint8_t>& bytes, const std::string& name,
                 const DecodeOptions& options);

}  // namespace veldot::image
