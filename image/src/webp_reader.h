// WebP decoding with libwebp: lossy and lossless, with or without alpha; of an animation, the
// first frame as shown on its canvas.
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

inline constexpr std::size_t kWebpSignatureSize = 12;

// True when first begins with a RIFF header of form WEBP.
bool looksLikeWebp(std::span<const uint8_t> first);

// The decoder of the Webp file in source: the file is read and its header checked here, the
// picture decoded whole at the first read, as decodeWebp does.
std::unique_ptr<PictureDecoder> openWebp(std::unique_ptr<ByteSource> source);

// Decodes the picture (or an animation's first frame) in bytes: an 8-bit sample v becomes v * 257;
// a is 65535 where the file has no alpha. Throws an input Error, whose message begins with name,
// for a truncated or corrupt file and a size refused by checkPictureSize.
Image decodeWebp(const std::vector<uint8_t>& bytes, const std::string& name,
                 const ReadOptions& options);

}  // namespace veldot::image
