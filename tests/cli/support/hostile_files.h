// Small files whose headers promise far more than their bodies hold, one per reader: what a
// hostile user hands the command to make it allocate gigabytes.
#pragma once

#include <cstdint>
#include <vector>

namespace hostile {

// A little-endian TIFF of width x height pixels of samples 32-bit float samples each, deflate
// compressed, in one strip of no bytes.
std::vector<uint8_t> floatTiff(uint32_t width, uint32_t height, uint16_t samples);

// A GIF whose logical screen is screen x screen, holding one frame of frame x frame pixels whose
// LZW data stops at once.
std::vector<uint8_t> gifScreen(int screen, int frame);

// A lossless WebP whose header says width x height and whose bitstream stops at once.
std::vector<uint8_t> losslessWebp(uint32_t width, uint32_t height);

// A progressive, arithmetic-coded JPEG header of width x height and three components, its first
// scan's header, and then the end: no floor of bits a block tells it short.
std::vector<uint8_t> progressiveArithmeticJpeg(uint16_t width, uint16_t height);

// A colour PFM header of width x height and a few bytes of raster.
std::vector<uint8_t> pfmHeader(int width, int height);

// An OpenEXR header whose first attribute, of a type the library does not know (it holds such
// values as opaque bytes), says it holds size bytes, and a few bytes after it.
std::vector<uint8_t> exrAttribute(uint32_t size);

}  // namespace hostile
