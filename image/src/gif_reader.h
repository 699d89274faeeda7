// GIF decoding with giflib: the first frame, on the logical screen.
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

inline constexpr std::size_t kGifSignatureSize = 6;

// True when first begins with GIF87a or GIF89a.
bool looksLikeGif(std::span<const uint8_t> first);

// The decoder of the Gif file in source: the file is read and its header checked here, the
// picture decoded whole at the first read, as decodeGif does.
std::unique_ptr<PictureDecoder> openGif(std::unique_ptr<ByteSource> source);

// The first frame in bytes, placed on the logical screen: the screen's size, pixels the frame
// does not cover and its transparent colour transparent black, an 8-bit colour v as v * 257.
// Throws an input Error, whose message begins with name, for a truncated or corrupt file, a
// file without a frame or a colour table, and a screen or frame size refused by
// checkPictureSize.
Image decodeGif(const std::vector<uint8_t>& bytes, const std::string& name,
                const ReadOptions& options);

}  // namespace veldot::image
