// PNG encoding of finished pictures, in the smallest layout that holds them exactly.
#pragma once

#include <cstdint>
#include <vector>

#include "picture.h"

namespace veldot::cli {

// zlib and filter settings. A stereogram repeats itself every strip width, and zlib finds those
// repeats itself; row filters only hide them (a textured stereogram came out 20% larger and
// three times slower with adaptive filtering). Level 4 is the first with lazy matching: on
// 2120 x 1250 stereograms (1-bit, 4-bit palette, RGB) it came within 3% of level 6 in size in
// 1 to 30% less time, and 2 to 19% smaller than level 3.
struct PngWriteOptions {
  int compressionLevel = 4;  // zlib 0..9
  bool filterRows = false;   // adaptive row filters for 8-bit grey and RGB rows
};

// The complete PNG file for picture (see choosePngLayout for the layout). The picture must have
// at least one pixel and sides libpng accepts. Throws std::bad_alloc when memory runs out.
std::vector<uint8_t> encodePng(const Picture& picture, const PngWriteOptions& options = {});

}  // namespace veldot::cli
