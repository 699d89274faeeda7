/*
 * Builds the tEXt chunks that mark a PNG as a stereogram, puts them right after the IHDR chunk,
 * and finds the mark again in a file's first bytes. Both ways of writing, a sink that adds the
 * chunks as the bytes stream past and a function that inserts them into a finished file, take them
 * from noteChunks, so the same description gives the same bytes. The search walks the chunks from
 * the signature and stops at the image data.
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
constexpr std::string_view kKeyword("Software");
constexpr std::string_view kText("veldot stereogram");
// The length is given because the constructor without one would stop at the zero byte: 8 + 1 + 17
// = 26.
constexpr std::string_view kNote("Software\0veldot stereogram", 26);

// A tEXt chunk: a Latin-1 keyword, a zero byte, the text.
void appendTextChunk(std::vector<uint8_t>& chunks, std::string_view keyword,
                     std::string_view text) {
  const std::size_t start = chunks.size();
  appendBigEndian(chunks, static_cast<uint32_t>(keyword.size() + 1 + text.size()));
  for (char c : std::string_view("tEXt")) chunks.push_back(static_cast<uint8_t>(c));
  for (char c : keyword) chunks.push_back(static_cast<uint8_t>(c));
  chunks.push_back(0);
  for (char c : text) chunks.push_back(static_cast<uint8_t>(c));
  // The CRC covers the chunk's type and data.
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), chunks.data() + start + 4,
                          static_cast<uInt>(chunks.size() - start - 4));
  appendBigEndian(chunks, static_cast<uint32_t>(crc));
}

std::vector<uint8_t> noteChunks(std::string_view description) {
  std::vector<uint8_t> chunks;
  appendTextChunk(chunks, kKeyword, kText);
  if (!description.empty()) appendTextChunk(chunks, kDescriptionKeyword, description);
  return chunks;
}

}  // namespace

NotedPngSink::NotedPngSink(PngByteSink& sink, std::string_view description)
    : sink_(sink), chunks_(noteChunks(description)) {}

void NotedPngSink::write(const uint8_t* bytes, std::size_t count) {
  // True for one write at most, the one that reaches byte 33, however the file is cut up. With 20
  // bytes passed and 50 coming, 13 go out, then the notes, then the other 37.
  if (passed_ < kHeaderEnd && passed_ + count >= kHeaderEnd) {
    const std::size_t header = kHeaderEnd - passed_;
    sink_.write(bytes, header);
    sink_.write(chunks_.data(), chunks_.size());
    bytes += header, count -= header, passed_ += header;
  }
  if (count > 0) sink_.write(bytes, count);
  passed_ += count;
}

std::vector<uint8_t> withStereogramNote(std::vector<uint8_t> png, std::string_view description) {
  const std::vector<uint8_t> chunks = noteChunks(description);
  // The file must hold at least the 33 header bytes, or the insertion point lies past its end.
  png.insert(png.begin() + static_cast<std::ptrdiff_t>(kHeaderEnd), chunks.begin(), chunks.end());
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
    const std::size_t end = at + 8 + static_cast<std::size_t>(length);
    // A chunk whose data runs past the given bytes ends the search; its CRC may lie beyond them.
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
