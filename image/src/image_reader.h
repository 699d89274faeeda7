// Reading a picture file of any accepted kind, told apart by its first bytes, not its name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "decode_options.h"

namespace veldot::image {

// The picture in bytes, read from name: PNG, Netpbm (PBM, PGM, PPM, PFM), JPEG, WebP, GIF or
// TIFF. Throws an input Error, whose message begins with name, when bytes are empty, of
// another kind, or truncated or corrupt.
Image decodeImage(const std::vector<uint8_t>& bytes, const std::string& name,
                  const DecodeOptions& options);

// The same for the file at path, which also names it; an input Error when it cannot be read.
Image readImage(const std::string& path, const DecodeOptions& options = {});

// The file at path as rows: JPEG decoded a band of scanlines at a time, other kinds whole.
std::unique_ptr<host::DepthRows> openImage(const std::string& path, const DecodeOptions& options);

}  // namespace veldot::image
