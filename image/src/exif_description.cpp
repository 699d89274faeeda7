/*
 * Writes and reads one text field in a TIFF directory. exifWithDescription appends header,
 * directory and text in the order they lie in the result. exifDescription goes the other way: it
 * skips an optional prefix, takes the byte order from the header and walks the first directory
 * through ExifBytes, stopping at the first field that matches. ExifBytes::number does not check
 * its range, so a size test or a call of has must come before it.
 */
#include "exif_description.h"

#include <cstring>

namespace veldot::image {

namespace {

constexpr uint16_t kImageDescriptionTag = 0x010E;
constexpr uint16_t kAsciiType = 2;
constexpr std::size_t kEntryBytes = 12;

void appendLittle(std::vector<uint8_t>& bytes, uint32_t value, int count) {
  for (int i = 0; i < count; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Reads the EXIF's numbers in the byte order its header names.
class ExifBytes {
 public:
  ExifBytes(std::span<const uint8_t> bytes, bool little) : bytes_(bytes), little_(little) {}
  bool has(std::size_t at, std::size_t count) const {
    // Compares with what is left after at, because at + count could wrap round for huge values.
    return at <= bytes_.size() && count <= bytes_.size() - at;
  }
  uint32_t number(std::size_t at, int count) const {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
      // Takes the most significant byte first in either order: little-endian 0E 01 is read from
      // its end and gives 0x010E.
      const uint32_t byte = bytes_[at + (little_ ? count - 1 - i : i)];
      value = value << 8 | byte;
    }
    return value;
  }
  std::span<const uint8_t> bytes() const { return bytes_; }

 private:
  std::span<const uint8_t> bytes_;
  bool little_;
};

}  // namespace

std::vector<uint8_t> exifWithDescription(std::string_view description) {
  std::vector<uint8_t> exif = {'I', 'I', 42, 0};
  appendLittle(exif, 8, 4);  // the first directory, right after the header
  appendLittle(exif, 1, 2);  // one field
  const auto count = static_cast<uint32_t>(description.size() + 1);  // with its closing zero
  appendLittle(exif, kImageDescriptionTag, 2);
  appendLittle(exif, kAsciiType, 2);
  appendLittle(exif, count, 4);
  // 18 bytes are written by now, so the text starts at 26.
  const std::size_t textAt = exif.size() + 4 + 4;  // past the offset and the next directory's
  if (count <= 4) {
    // Values of four bytes or fewer lie in the field itself.
    exif.insert(exif.end(), description.begin(), description.end());
    // "Hi" has count 3 and gets two zeros here, the first of them its closing zero.
    exif.resize(exif.size() + 4 - description.size(), 0);
    appendLittle(exif, 0, 4);
    return exif;
  }
  appendLittle(exif, static_cast<uint32_t>(textAt), 4);
  appendLittle(exif, 0, 4);  // no next directory
  exif.insert(exif.end(), description.begin(), description.end());
  exif.push_back(0);
  return exif;
}

std::optional<std::string> exifDescription(std::span<const uint8_t> exif) {
  constexpr uint8_t kJpegPrefix[] = {'E', 'x', 'i', 'f', 0, 0};
  if (exif.size() >= sizeof kJpegPrefix &&
      std::memcmp(exif.data(), kJpegPrefix, sizeof kJpegPrefix) == 0) {
    exif = exif.subspan(sizeof kJpegPrefix);
  }
  // Eight bytes are the whole header, so the reads at 2 and 4 below need no check of their own.
  if (exif.size() < 8) return std::nullopt;
  const bool little = exif[0] == 'I' && exif[1] == 'I';
  if (!little && !(exif[0] == 'M' && exif[1] == 'M')) return std::nullopt;
  const ExifBytes bytes(exif, little);
  if (bytes.number(2, 2) != 42) return std::nullopt;
  const std::size_t directory = bytes.number(4, 4);
  if (!bytes.has(directory, 2)) return std::nullopt;
  const std::size_t fields = bytes.number(directory, 2);
  for (std::size_t i = 0; i < fields; ++i) {
    const std::size_t at = directory + 2 + i * kEntryBytes;
    if (!bytes.has(at, kEntryBytes)) return std::nullopt;
    if (bytes.number(at, 2) != kImageDescriptionTag || bytes.number(at + 2, 2) != kAsciiType) {
      continue;
    }
    const std::size_t count = bytes.number(at + 4, 4);
    // The same four-byte rule as the writer's: a short text lies in the field, a longer one where
    // the field points.
    const std::size_t textAt = count <= 4 ? at + 8 : bytes.number(at + 8, 4);
    if (!bytes.has(textAt, count)) return std::nullopt;
    std::string text(reinterpret_cast<const char*>(exif.data() + textAt), count);
    // Text without a zero is kept whole.
    if (const std::size_t end = text.find('\0'); end != std::string::npos) text.resize(end);
    return text;
  }
  return std::nullopt;
}

}  // namespace veldot::image
