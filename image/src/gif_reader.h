// GIF decoding with giflib: the first frame, on the logical screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "decode_options.h"

namespace veldot::image {

// True when bytes begin with GIF87a or GIF89a.
bool looksLikeGif(const std::vector<uint8_t>& bytes);

// The first frame in bytes, placed on the logical screen: the screen's size, pixels the frame
// does not cover and its transparent colour transparent black, an 8-bit colour v as v * 257.
// Throws an input Error, whose message begins with name, for a truncated or corrupt file, a
// file without a frame or a colour table, and a screen or frame size refused by
// checkPictureSize.
Image decodeGif(const std::vector<uint8_t>& bytes, const std::string& name,
                const DecodeOptions& options);

}  // namespace veldot::image
