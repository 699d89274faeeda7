// OpenEXR decoding, through Debian's OpenEXR library: the format 3D programs write their depth
// passes in, float (or half) samples in named channels.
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

inline constexpr std::size_t kExrSignatureSize = 4;

// True when first begins with the EXR magic number, 76 2f 31 01.
bool looksLikeExr(std::span<const uint8_t> first);

// The decoder of the EXR file in source: the file is read and its header checked (size, memory
// budget) here, the picture decoded whole at the first read.
std::unique_ptr<PictureDecoder> openExr(std::unique_ptr<ByteSource> source);

// Decodes the first part's picture in bytes as grey depth from one channel: Z (a depth pass,
// distances: the smallest is nearest), else Y, else the luma of R, G and B, else R (both as
// other float pictures: the largest is nearest). options.depthRange maps the samples as for any
// float picture (floatSamplesToImage). Throws an input Error, whose message begins with name, for
// a truncated or corrupt file, one without those channels, and a size refused by
// checkPictureSize.
Image decodeExr(const std::vector<uint8_t>& bytes, const std::string& name,
                const ReadOptions& options);

}  // namespace veldot::image
