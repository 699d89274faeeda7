// PNG encoding of finished pictures, in the smallest layout that holds them exactly.
#pragma once

#include <cstdint>
#include <vector>

#include "picture.h"

namespace veldot::cli {

// zlib and filter settings. The defaults favour speed: a random-dot picture is close to
// incompressible noise at its bit depth, so higher levels buy little.
struct PngWriteOptions {
  int compressionLevel = 3;  // zlib 0..9
  // Row filtering for 8-bit grey and RGB; palette and sub-byte rows are always unfiltered,
  // where filters do not help.
  bool filterDeepRows = true;
};

// The complete PNG file for picture (see choosePngLayout for the layout). The picture must have
// at least one pixel and sides libpng accepts. Throws std::bad_alloc when memory runs out.
std::vector<uint8_t> encodePng(const Picture& picture, const PngWriteOptions& options = {});

}  // namespace veldot::cli
