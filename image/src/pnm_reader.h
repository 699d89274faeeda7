// Netpbm decoding: PBM, PGM and PPM, plain (P1 P2 P3) and binary (P4 P5 P6), maxval up to 65535,
// read from the file as rows are asked for.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "picture_decoder.h"
#include "picture_types.h"

namespace veldot::image {

inline constexpr std::size_t kPnmSignatureSize = 2;

// True when first begins with a Netpbm magic number, P1 to P6.
bool looksLikePnm(std::span<const uint8_t> first);

// The decoder of the first picture in source, its header read. Samples are scaled from 0..maxval
// to 0..65535 (an 8-bit sample v becomes v * 257); grey becomes equal r, g and b; a is 65535; in
// PBM 1 is black. Plain PBM digits may run together ("011" is three pixels); plain PGM and PPM
// samples are decimal numbers apart ("01" is the number 1). Throws an input Error, whose message
// begins with the source's name, for a malformed header, a side of 0 or above kMaxPictureSide, a
// file known to be too short for its picture, and (from read) a sample above maxval or too few
// samples.
std::unique_ptr<PictureDecoder> openPnm(std::unique_ptr<ByteSource> source);

// A whole Netpbm file held in bytes, decoded whole, as openPnm decodes it.
Image decodePnm(const std::vector<uint8_t>& bytes, const std::string& name);

}  // namespace veldot::image
