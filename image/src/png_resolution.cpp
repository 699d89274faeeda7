/*
 * Copies a PNG's bytes through to another sink, counting them, and splits the write that completes
 * the header to put the resolution chunk in between.
 */
#include "png_resolution.h"

#include <zlib.h>

#include <cmath>
#include <string_view>
#include <vector>

#include "png_bytes.h"

namespace veldot::image {

namespace {

constexpr std::size_t kHeaderEnd = 8 + 4 + 4 + 13 + 4;  // signature, then the IHDR chunk
constexpr double kMetresPerInch = 0.0254;

std::vector<uint8_t> resolutionChunk(double dotsPerInch) {
  // 300 dots per inch give 300 / 0.0254 = 11811.02, stored as 11811.
  const auto perMetre = static_cast<uint32_t>(std::lround(dotsPerInch / kMetresPerInch));
  std::vector<uint8_t> chunk;
  // The length counts the data alone: two 4-byte numbers and the unit byte.
  appendBigEndian(chunk, 9);
  for (char c : std::string_view("pHYs")) chunk.push_back(static_cast<uint8_t>(c));
  appendBigEndian(chunk, perMetre);
  appendBigEndian(chunk, perMetre);
  chunk.push_back(1);  // the unit is the metre
  // The CRC covers the chunk's type and data.
  const uLong crc =
      crc32(crc32(0L, Z_NULL, 0), chunk.data() + 4, static_cast<uInt>(chunk.size() - 4));
  appendBigEndian(chunk, static_cast<uint32_t>(crc));
  return chunk;
}

}  // namespace

void ResolutionPngSink::write(const uint8_t* bytes, std::size_t count) {
  // Holds for one write at most, however the header is cut up: with 8 bytes passed and 100 coming,
  // 25 go before the chunk and 75 after.
  if (passed_ < kHeaderEnd && passed_ + count >= kHeaderEnd) {
    const std::size_t header = kHeaderEnd - passed_;
    sink_.write(bytes, header);
    const std::vector<uint8_t> chunk = resolutionChunk(dotsPerInch_);
    sink_.write(chunk.data(), chunk.size());
    bytes += header, count -= header, passed_ += header;
  }
  // Nothing is left of a write that stopped right at the header's end.
  if (count > 0) sink_.write(bytes, count);
  passed_ += count;
}

}  // namespace veldot::image
