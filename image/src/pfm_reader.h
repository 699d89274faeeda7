// PFM decoding: the float relative of Netpbm, "Pf" (grey) or "PF" (RGB), a header of width,
// height and a scale whose sign gives the byte order, then 32-bit float rows bottom to top.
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

inline constexpr std::size_t kPfmSignatureSize = 3;

// True when first begins with "PF" or "Pf" and whitespace.
bool looksLikePfm(std::span<const uint8_t> first);

// The decoder of the Pfm file in source: the file is read and its header checked here, the
// picture decoded whole at the first read, as decodePfm does.
std::unique_ptr<PictureDecoder> openPfm(std::unique_ptr<ByteSource> source);

// Decodes the picture in bytes, samples mapped by floatSamplesToImage with
// options.depthRange. Throws an input Error, whose message begins with name, for a
// malformed header, too few samples, and a size refused by checkPictureSize.
Image decodePfm(const std::vector<uint8_t>& bytes, const std::string& name,
                const ReadOptions& options);

}  // namespace veldot::image
