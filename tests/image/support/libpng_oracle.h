// What libpng itself makes of a PNG file, through its own high-level reading and transforms:
// the oracle the codecs' tests hold the reader and the writer to.
#pragma once

#include <cstdint>
#include <vector>

#include "veldot_host.h"

namespace oracle {

// The file's header and palette as stored.
struct PngHeader {
  int width = 0;
  int height = 0;
  int bitDepth = 0;
  int colourType = 0;
  bool interlaced = false;
  std::vector<uint32_t> palette;  // 0x00BBGGRR, in the file's order
};

PngHeader readPngHeader(const std::vector<uint8_t>& png);

// The picture as libpng's png_read_png gives it with its expand-to-16-bits and grey-to-RGB
// transforms: every channel 16 bits, a = 65535 where the file has no alpha (nor tRNS).
veldot::host::Image decodeRgba16(const std::vector<uint8_t>& png);

// The picture as png_read_png gives it with its expand and grey-to-RGB transforms, alpha
// stripped: 8-bit RGB, 0x00BBGGRR.
veldot::host::Picture decodeRgb8(const std::vector<uint8_t>& png);

}  // namespace oracle
