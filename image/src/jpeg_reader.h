// JPEG decoding with libjpeg(-turbo): 8-bit grey and colour (YCbCr, RGB), baseline or
// progressive.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "picture_decoder.h"
#include "picture_types.h"
#include "veldot_image.h"

namespace veldot::image {

inline constexpr std::size_t kJpegSignatureSize = 3;

// True when first begins with a JPEG start-of-image marker.
bool looksLikeJpeg(std::span<const uint8_t> first);

// Decodes a whole JPEG file held in bytes: grey becomes equal r, g and b, a is 65535, an 8-bit
// sample v becomes v * 257. Throws an input Error, whose message begins with name, for a
// truncated or corrupt file (one libjpeg warns about, too), CMYK, a size refused by
// checkPictureSize, and a file too short to hold the size its header claims.
Image decodeJpeg(const std::vector<uint8_t>& bytes, const std::string& name);

// The decoder of the JPEG file in source, decoding as decodeJpeg does a band of scanlines at a
// time: the file is read into memory and its header checked here, and memory beyond the file and
// libjpeg's own stays in proportion to the width (a progressive picture is held by libjpeg
// whole, up to 512 MiB of coefficients).
std::unique_ptr<PictureDecoder> openJpeg(std::unique_ptr<ByteSource> source);

}  // namespace veldot::image
