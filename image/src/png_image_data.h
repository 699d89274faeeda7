// A PNG file's image data read whole and inflated in one call, which is several times faster
// than inflating it a row at a time; for files small enough to hold with their rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "byte_source.h"
#include "unforked_buffer.h"

namespace veldot::image {

// The most bytes of filtered rows, and of file, inflated whole: beyond them a file is inflated
// a row at a time, so that memory does not grow with the picture's height. The rows are not
// copied into the workers the command forks.
inline constexpr std::size_t kMaxWholeRowBytes = std::size_t{64} << 20;
inline constexpr std::size_t kMaxWholeFileBytes = std::size_t{16} << 20;

// Reads from bytes, which stands just after the header of the first IDAT chunk (firstLength
// bytes of data), the image data chunks and those after them up to IEND, appending every byte
// read to consumed. Returns the inflated image data, rawBytes of them, only when the file is as
// a well-made one is: every chunk's CRC right, the zlib stream (its header and Adler-32 checked)
// exactly rawBytes long and exactly filling the image data, then IEND or the end of the file
// where a chunk would begin. Otherwise nothing, having read at most to the first fault: the
// caller hands consumed and the rest of the file to libpng, whose word on it stands.
std::optional<UnforkedBuffer> inflateImageData(ByteSource& bytes, uint32_t firstLength,
                                               std::size_t rawBytes,
                                               std::vector<uint8_t>* consumed);

}  // namespace veldot::image
