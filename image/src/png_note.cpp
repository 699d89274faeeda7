/*
 * Builds the note's chunk, puts it into a PNG either as the bytes stream past or in a finished
 * file, and recognises it again when reading. Both ways of writing insert the same chunk at the
 * same fixed offset, and the reading side compares against the same constants.
 */
#include "png_note.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "png_bytes.h"

namespace veldot::image {

namespace {

constexpr std::size_t kHeaderEnd = 8 + 4 + 4 + 13 + 4;  // signature, then the IHDR chunk
// tEXt: a Latin-1 keyword, a zero byte, the text.
constexpr std::string_view kKeyword("Software");
constexpr std::string_view kText("veldot stereogram");
// The length is given because the zero byte would otherwise end the view after the keyword: 8 + 1
// + 17 = 26.
constexpr std::string_view kNote("Software\0veldot stereogram", 26);

std::vector<uint8_t> noteChunk() {
  std::vector<uint8_t> chunk;
  // The length field counts the data alone, 26, while the whole chunk takes 38 bytes.
  appendBigEndian(chunk, static_cast<uint32_t>(kNote.size()));
  for (char c : std::string_view("tEXt")) chunk.push_back(static_cast<uint8_t>(c));
  for (char c : kNote) chunk.push_back(static_cast<uint8_t>(c));
  // The CRC covers the chunk's type and data.
  const uLong crc =
      crc32(crc32(0L, Z_NULL, 0), chunk.data() + 4, static_cast<uInt>(chunk.size() - 4));
  appendBigEndian(chunk, static_cast<uint32_t>(crc));
  return chunk;
}

}  // namespace

void NotedPngSink::write(const uint8_t* bytes, std::size_t count) {
  // True for one write at most, the one that reaches byte 33. With 8 bytes passed and 100 coming,
  // 25 go out first, then the note, then the other 75.
  if (passed_ < kHeaderEnd && passed_ + count >= kHeaderEnd) {
    const std::size_t header = kHeaderEnd - passed_;
    sink_.write(bytes, header);
    const std::vector<uint8_t> chunk = noteChunk();
    sink_.write(chunk.data(), chunk.size());
    bytes += header, count -= header, passed_ += header;
  }
  if (count > 0) sink_.write(bytes, count);
  passed_ += count;
}

std::vector<uint8_t> withStereogramNote(std::vector<uint8_t> png) {
  const std::vector<uint8_t> chunk = noteChunk();
  png.insert(png.begin() + static_cast<std::ptrdiff_t>(kHeaderEnd), chunk.begin(), chunk.end());
  return png;
}

bool isStereogramNote(std::string_view keyword, std::string_view text) {
  return keyword == kKeyword && text == kText;
}

bool hasStereogramNote(const uint8_t* data, std::size_t size) {
  if (size < kPngSignature.size() ||
      !std::equal(kPngSignature.begin(), kPngSignature.end(), data)) {
    return false;
  }
  std::size_t at = kPngSignature.size();
  while (at + 8 <= size) {
    const uint32_t length = bigEndian32(data + at);
    const std::string_view type(reinterpret_cast<const char*>(data + at + 4), 4);
    if (type == "IDAT" || type == "IEND") return false;
    // The end of the data, before the CRC, so a note cut off just after its text still counts.
    const std::size_t end = at + 8 + static_cast<std::size_t>(length);
    if (end > size) return false;
    if (type == "tEXt" &&
        std::string_view(reinterpret_cast<const char*>(data + at + 8), length) == kNote) {
      return true;
    }
    at = end + 4;  // past the CRC
  }
  return false;
}

}  // namespace veldot::image
