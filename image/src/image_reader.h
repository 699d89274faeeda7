// Reading a picture file of any accepted kind, told apart by its first bytes, not its name.
#pragma once

#include <string>

#include "picture_types.h"

namespace veldot::image {

// The picture at path: PNG (any colour type and depth) or Netpbm (PBM, PGM, PPM, plain or
// binary). Throws an input Error naming the file when it cannot be read, is empty, is
// of another kind, or is truncated or corrupt.
Image readImage(const std::string& path);

}  // namespace veldot::image
