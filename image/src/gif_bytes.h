// What both GIF readers (the first frame, every frame of an animation) need from giflib: reading
// from bytes in memory, and a palette entry as the pipeline's pixel.
#pragma once

#include <gif_lib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "picture_types.h"

namespace veldot::image {

// The bytes giflib reads, as its user data.
struct GifBytes {
  const uint8_t* data;
  std::size_t size;
  std::size_t offset;
};

// giflib's input function over GifBytes: a short read at the end of the bytes.
inline int readGifBytes(GifFileType* gif, GifByteType* out, int count) {
  auto* source = static_cast<GifBytes*>(gif->UserData);
  const std::size_t given =
      std::min(source->size - source->offset, static_cast<std::size_t>(count));
  std::memcpy(out, source->data + source->offset, given);
  source->offset += given;
  return static_cast<int>(given);
}

// An opaque pixel of colour; an 8-bit v becomes v * 257.
inline Rgba16 gifPixel(const GifColorType& colour) {
  return Rgba16{static_cast<uint16_t>(colour.Red * 257u),
                static_cast<uint16_t>(colour.Green * 257u),
                static_cast<uint16_t>(colour.Blue * 257u), 0xFFFF};
}

}  // namespace veldot::image
