#include "png_image_data.h"

#include "png_bytes.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>
#include <new>

namespace veldot::image {

namespace {

// Appends the next count bytes of bytes to consumed; false where the file ends first.
bool take(ByteSource& bytes, std::size_t count, std::vector<uint8_t>* consumed) {
  const std::size_t at = consumed->size();
  consumed->resize(at + count);
  const std::size_t got = bytes.read(consumed->data() + at, count);
  consumed->resize(at + got);
  return got == count;
}

// True when the 4-byte CRC after a chunk's type and data (length bytes, ending at consumed's
// end less the CRC) is theirs.
bool crcHolds(const std::vector<uint8_t>& consumed, std::size_t typeAt, std::size_t length) {
  const uint32_t crc = libdeflate_crc32(0, consumed.data() + typeAt, 4 + length);
  return crc == bigEndian32(consumed.data() + typeAt + 4 + length);
}

struct DecompressorDeleter {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

}  // namespace

std::optional<UnforkedBuffer> inflateImageData(ByteSource& bytes, uint32_t firstLength,
                                               std::size_t rawBytes,
                                               std::vector<uint8_t>* consumed) {
  std::vector<uint8_t> stream;
  uint32_t length = firstLength;
  // The first chunk's type is just behind: its CRC covers it.
  std::size_t typeAt = consumed->size() - 4;
  for (;;) {
    if (stream.size() + length > kMaxWholeFileBytes) return std::nullopt;
    if (!take(bytes, std::size_t{length} + 4, consumed) || !crcHolds(*consumed, typeAt, length)) {
      return std::nullopt;
    }
    const uint8_t* data = consumed->data() + typeAt + 4;
    stream.insert(stream.end(), data, data + length);
    const std::size_t headerAt = consumed->size();
    if (!take(bytes, 8, consumed)) {
      // The file may end where a chunk would begin; inside a header it is cut off.
      if (consumed->size() != headerAt) return std::nullopt;
      break;
    }
    length = bigEndian32(consumed->data() + headerAt);
    typeAt = headerAt + 4;
    if (std::memcmp(consumed->data() + typeAt, "IDAT", 4) == 0) continue;
    // After the image data only IEND is taken here; other chunks are libpng's to judge.
    if (length != 0 || std::memcmp(consumed->data() + typeAt, "IEND", 4) != 0 ||
        !take(bytes, 4, consumed) || !crcHolds(*consumed, typeAt, 0)) {
      return std::nullopt;
    }
    break;
  }

  const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(
      libdeflate_alloc_decompressor());
  if (!decompressor) return std::nullopt;
  std::optional<UnforkedBuffer> raw;
  try {
    raw.emplace(rawBytes);
  } catch (const std::bad_alloc&) {
    return std::nullopt;  // libpng needs far less
  }
  std::size_t in = 0;
  std::size_t out = 0;
  const libdeflate_result result = libdeflate_zlib_decompress_ex(
      decompressor.get(), stream.data(), stream.size(), raw->data(), raw->size(), &in, &out);
  if (result != LIBDEFLATE_SUCCESS || in != stream.size() || out != rawBytes) return std::nullopt;
  return raw;
}

}  // namespace veldot::image
