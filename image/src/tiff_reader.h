// TIFF decoding with libtiff: 8- and 16-bit unsigned integer and 32-bit float samples, grey or
// RGB (each with an alpha sample or not), in strips or tiles, contiguous or planar, with any
// compression libtiff decodes. The first directory only.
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

inline constexpr std::size_t kTiffSignatureSize = 4;

// True when first begins with a TIFF or BigTIFF header, either byte order.
bool looksLikeTiff(std::span<const uint8_t> first);

// The decoder of the Tiff file in source: the file is read and its header checked here, the
// picture decoded whole at the first read, as decodeTiff does.
std::unique_ptr<PictureDecoder> openTiff(std::unique_ptr<ByteSource> source);

// Decodes the first picture in bytes. Integer samples are scaled to 0..65535 (an 8-bit v as
// v * 257; min-is-white grey turned over); float samples are mapped by floatSamplesToImage with
// options.depthRange. Throws an input Error, whose message begins with name, for a
// truncated or corrupt file, a layout outside the above, and a size refused by checkPictureSize.
Image decodeTiff(const std::vector<uint8_t>& bytes, const std::string& name,
                 const ReadOptions& options);

}  // namespace veldot::image
