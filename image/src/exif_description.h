// The ImageDescription field of EXIF metadata: how a WebP (and a JPEG's APP1 segment) carries
// one line of text about the picture in a form other programs show too.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veldot::image {

// EXIF holding description alone: a little-endian TIFF header and one directory of one field,
// as a WebP's EXIF chunk holds it (no "Exif\0\0" before it).
std::vector<uint8_t> exifWithDescription(std::string_view description);

// The ImageDescription of exif (with or without the "Exif\0\0" a JPEG puts before it), its
// closing zero dropped; nothing when there is none or the bytes are not EXIF. Every offset is
// checked against the bytes, so any bytes at all are safe to hand it.
std::optional<std::string> exifDescription(std::span<const uint8_t> exif);

}  // namespace veldot::image
