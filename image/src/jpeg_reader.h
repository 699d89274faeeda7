// JPEG decoding with libjpeg(-turbo): 8-bit grey and colour (YCbCr, RGB), baseline or
// progressive.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "decode_options.h"

namespace veldot::image {

// True when bytes begin with a JPEG start-of-image marker.
bool looksLikeJpeg(const std::vector<uint8_t>& bytes);

// Decodes a whole JPEG file held in bytes: grey becomes equal r, g and b, a is 65535, an 8-bit
// sample v becomes v * 257. Throws an input Error, whose message begins with name, for a
// truncated or corrupt file (one libjpeg warns about, too), CMYK, a size refused by
// checkPictureSize, and a file too short to hold the size its header claims.
Image decodeJpeg(const std::vector<uint8_t>& bytes, const std::string& name,
                 const DecodeOptions& options);

// The same, a band of scanlines at a time: the header is read and checked here, and memory
// beyond libjpeg's own stays in proportion to the width (a progressive picture is held by
// libjpeg whole, up to 512 MiB of coefficients).
std::unique_ptr<host::DepthRows> openJpeg(std::vector<uint8_t> bytes, const std::string& name,
                                          const DecodeOptions& options);

}  // namespace veldot::image
