// PNG decoding: every colour type and bit depth the format has, interlaced or not, a row at a
// time where the file allows it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "picture_decoder.h"
#include "picture_types.h"

namespace veldot::image {

inline constexpr std::size_t kPngSignatureSize = 8;

// True when first begins with the PNG signature.
bool looksLikePng(std::span<const uint8_t> first);

// The decoder of the PNG file in source, its header read. Grey becomes equal r, g and b; palette
// entries and tRNS transparency are expanded; pictures without alpha get a = 65535; 1-, 2- and
// 4-bit samples are scaled to the full range. No gamma or colour-space conversion is made:
// samples arrive as stored. Rows are decoded one by one as they are read, except in interlaced
// files, whose last pass holds a part of every row: those are decoded whole at the first read.
// Every check of libpng and zlib is kept (chunk CRCs, the image data's checksum, the chunks after
// it); a file that ends where its IEND chunk should begin, every row read, is taken as whole.
// Throws an input Error, whose message begins with the source's name, for a truncated or corrupt
// file and for a picture with a side above kMaxPictureSide.
//
// Where the file is small and its rows are 8- or 16-bit grey or RGB, with or without alpha and
// not interlaced, the image data is read and inflated whole at the first read (libdeflate's one
// call is several times faster than zlib's stream) and the rows are unfiltered here; any fault
// in that data hands the file to libpng from its start, so pictures and messages are libpng's
// either way. kRowByRow keeps every file on libpng's path.
enum class PngInflation { kWholeWhereSmall, kRowByRow };
std::unique_ptr<PictureDecoder> openPng(std::unique_ptr<ByteSource> source);
std::unique_ptr<PictureDecoder> openPng(std::unique_ptr<ByteSource> source, PngInflation inflation);

// A whole PNG file held in bytes, decoded whole, as openPng decodes it.
Image decodePng(const std::vector<uint8_t>& bytes, const std::string& name,
                PngInflation inflation = PngInflation::kWholeWhereSmall);

}  // namespace veldot::image
