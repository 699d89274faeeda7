/*
 * Builds image files in memory, byte by byte, with the sizes the caller asks for written into
 * their headers, while the data that follows never grows with them. Each builder is independent
 * and returns a new vector. The little-endian TIFF, GIF and WebP builders share two append
 * helpers, so fields must be appended in file order; JPEG stores its sizes high byte first and
 * uses its own.
 */
#include "support/hostile_files.h"

#include <string>

namespace hostile {

namespace {

// Low byte first; bits above the sixteenth are dropped, so 65536 is written as 0.
void put16(std::vector<uint8_t>& bytes, uint32_t value) {
  bytes.push_back(static_cast<uint8_t>(value));
  bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(std::vector<uint8_t>& bytes, uint32_t value) {
  put16(bytes, value & 0xFFFF);
  put16(bytes, value >> 16);
}

}  // namespace

std::vector<uint8_t> floatTiff(uint32_t width, uint32_t height, uint16_t samples) {
  struct Entry {
    uint16_t tag;
    uint16_t type;  // 3 SHORT, 4 LONG
    uint32_t value;
  };
  const Entry entries[] = {
      {256, 4, width}, {257, 4, height}, {258, 3, 32},      {259, 3, 8},  // deflate
      {262, 3, 1},     {273, 4, 0},      {277, 3, samples}, {278, 4, height},
      {279, 4, 0},     {339, 3, 3},  // IEEE floats
  };
  // The directory offset is 8 because the directory follows this eight-byte header directly.
  std::vector<uint8_t> bytes = {'I', 'I', 42, 0};
  put32(bytes, 8);
  put16(bytes, static_cast<uint32_t>(std::size(entries)));
  for (const Entry& entry : entries) {
    put16(bytes, entry.tag);
    put16(bytes, entry.type);
    put32(bytes, 1);
    // A SHORT fills only the first half of the four-byte value field, so two zero bytes keep each
    // entry twelve bytes long.
    if (entry.type == 3) {
      put16(bytes, entry.value);
      put16(bytes, 0);
    } else {
      put32(bytes, entry.value);
    }
  }
  put32(bytes, 0);
  return bytes;
}

std::vector<uint8_t> gifScreen(int screen, int frame) {
  std::vector<uint8_t> bytes = {'G', 'I', 'F', '8', '9', 'a'};
  put16(bytes, static_cast<uint32_t>(screen));
  put16(bytes, static_cast<uint32_t>(screen));
  for (const uint8_t byte : {0x80, 0, 0, 0, 0, 0, 255, 255, 255}) bytes.push_back(byte);
  bytes.push_back(0x2C);
  put32(bytes, 0);
  put16(bytes, static_cast<uint32_t>(frame));
  put16(bytes, static_cast<uint32_t>(frame));
  for (const uint8_t byte : {0, 2, 2, 0x4C, 0x01, 0, 0x3B}) bytes.push_back(byte);
  return bytes;
}

std::vector<uint8_t> losslessWebp(uint32_t width, uint32_t height) {
  std::vector<uint8_t> bytes = {'R', 'I', 'F', 'F', 20,  0, 0, 0, 'W', 'E', 'B',
                                'P', 'V', 'P', '8', 'L', 8, 0, 0, 0,   0x2F};
  // Each size is stored less one in 14 bits, so both must lie in 1 to 16384: 16384 gives 16383,
  // and a larger width would spill into the height's bits.
  put32(bytes, (width - 1) | (height - 1) << 14);
  // Completes the chunk's declared 8 bytes: one signature byte, four of sizes and these three.
  for (int i = 0; i < 3; ++i) bytes.push_back(0);
  return bytes;
}

std::vector<uint8_t> progressiveArithmeticJpeg(uint16_t width, uint16_t height) {
  const auto big16 = [](std::vector<uint8_t>& bytes, uint16_t value) {
    bytes.push_back(static_cast<uint8_t>(value >> 8));
    bytes.push_back(static_cast<uint8_t>(value));
  };
  std::vector<uint8_t> bytes = {0xFF, 0xD8, 0xFF, 0xCA, 0, 17, 8};  // SOF10, 8-bit samples
  big16(bytes, height);
  big16(bytes, width);
  bytes.push_back(3);
  for (uint8_t component = 1; component <= 3; ++component) {
    for (const uint8_t byte : {component, uint8_t{0x11}, uint8_t{0}}) bytes.push_back(byte);
  }
  // The DC scan of every component, then the end.
  for (const uint8_t byte : {0xFF, 0xDA, 0, 12, 3, 1, 0, 2, 0, 3, 0, 0, 0, 0})
    bytes.push_back(byte);
  for (const uint8_t byte : {0, 0, 0, 0, 0xFF, 0xD9}) bytes.push_back(byte);
  return bytes;
}

std::vector<uint8_t> pfmHeader(int width, int height) {
  const std::string header =
      "PF\n" + std::to_string(width) + " " + std::to_string(height) + "\n-1\n";
  std::vector<uint8_t> bytes(header.begin(), header.end());
  bytes.resize(bytes.size() + 16, 0);
  return bytes;
}

std::vector<uint8_t> exrAttribute(uint32_t size) {
  std::vector<uint8_t> bytes = {0x76, 0x2f, 0x31, 0x01, 2, 0, 0, 0};  // magic, version 2
  for (const char* text : {"thumbnail", "blob"}) {  // a type the library keeps opaque
    // The extra one copies the terminating zero, which ends each string in the header.
    bytes.insert(bytes.end(), text, text + std::char_traits<char>::length(text) + 1);
  }
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(size >> shift));
  bytes.resize(bytes.size() + 16, 0);
  return bytes;
}

}  // namespace hostile
