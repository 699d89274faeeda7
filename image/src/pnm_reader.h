// Netpbm decoding: PBM, PGM and PPM, plain (P1 P2 P3) and binary (P4 P5 P6), maxval up to 65535.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture_types.h"

namespace veldot::image {

// True when bytes begin with a Netpbm magic number, P1 to P6.
bool looksLikePnm(const std::vector<uint8_t>& bytes);

// Decodes the first picture in bytes. Samples are scaled from 0..maxval to 0..65535 (an 8-bit
// sample v becomes v * 257); grey becomes equal r, g and b; a is 65535; in PBM 1 is black.
// Throws an input Error, whose message begins with name, for a malformed header, a
// sample above maxval, too few samples, and a side of 0 or above kMaxPictureSide.
Image decodePnm(const std::vector<uint8_t>& bytes, const std::string& name);

}  // namespace veldot::image
