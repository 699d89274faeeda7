/*
 * Turns a float picture with a short text header into an Image. The header is parsed twice:
 * pfmHeader does it to check the size and report the memory needed, and decodePfm does it again
 * with its own checks, as it can also be called directly. WholeFileDecoder is given both functions
 * through kPfmFile. Both take the two signature letters as already recognised, and read the second
 * one only to choose between three channels and one.
 */
#include "pfm_reader.h"

#include <bit>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "float_depth.h"
#include "input_failure.h"
#include "picture_size.h"
#include "whole_file_decoder.h"

namespace veldot::image {

namespace {

// Keeps references to the bytes and the name, so both must outlive it. The public fields mean
// nothing until parse() returns.
class PfmHeader {
 public:
  PfmHeader(const std::vector<uint8_t>& bytes, const std::string& name)
      : bytes_(bytes), name_(name) {}

  // Reads the three fields; the raster starts after the one whitespace byte that ends them.
  void parse() {
    width = integer("width");
    height = integer("height");
    const std::string scaleText = token("scale");
    char* end = nullptr;
    scale = std::strtod(scaleText.c_str(), &end);
    // strtod must have used the whole token: "1.0x" stops at the x and is refused. "nan" and "inf"
    // do parse, and fail isfinite.
    if (*end != '\0' || scale == 0 || !std::isfinite(scale)) {
      fail("the scale '" + scaleText + "' is not a non-zero number");
    }
    // Exactly one byte is skipped, not a run of whitespace, because a sample's first byte may
    // itself have a value such as 0x20.
    if (offset_ >= bytes_.size()) failShort();
    rasterStart = offset_ + 1;
  }

  long width = 0;
  long height = 0;
  double scale = 0;  // negative: little-endian samples
  std::size_t rasterStart = 0;

 private:
  [[noreturn]] void fail(const std::string& what) const {
    failInputOutput(name_ + ": corrupt PFM: " + what);
  }
  [[noreturn]] void failShort() const {
    failInputOutput(name_ + ": truncated PFM: the file ends before the picture does");
  }

  std::string token(const char* what) {
    while (offset_ < bytes_.size() && std::isspace(bytes_[offset_]) != 0) ++offset_;
    std::string text;
    // The limit of 40 keeps a file without whitespace from being copied whole into a token and its
    // error message.
    while (offset_ < bytes_.size() && std::isspace(bytes_[offset_]) == 0 && text.size() < 40) {
      text += static_cast<char>(bytes_[offset_++]);
    }
    if (text.empty()) {
      if (offset_ >= bytes_.size()) failShort();
      fail(std::string("expected the ") + what);
    }
    return text;
  }

  long integer(const char* what) {
    const std::string text = token(what);
    for (const char c : text) {
      // Digits only, so a sign is refused, and at most nine of them: 999999999 fits even a 32-bit
      // long, so strtol cannot overflow.
      if (std::isdigit(static_cast<unsigned char>(c)) == 0 || text.size() > 9) {
        fail(std::string("the ") + what + " '" + text + "' is not a whole number");
      }
    }
    return std::strtol(text.c_str(), nullptr, 10);
  }

  const std::vector<uint8_t>& bytes_;
  const std::string& name_;
  // Starts past the two signature letters.
  std::size_t offset_ = 2;
};

PictureSize pfmHeader(const std::vector<uint8_t>& bytes, const std::string& name) {
  PfmHeader header(bytes, name);
  header.parse();
  checkPictureSize(name, header.width, header.height);
  const uint64_t pixels =
      static_cast<uint64_t>(header.width) * static_cast<uint64_t>(header.height);
  const int channels = bytes[1] == 'F' ? 3 : 1;
  // The raster's size is known, so a short file is refused before anything is allocated.
  if (bytes.size() - std::min(header.rasterStart, bytes.size()) < pixels * channels * 4) {
    failInputOutput(name + ": truncated PFM: the file ends before the picture does");
  }
  // The last value counts what decodePfm holds at once beside the file: its float samples and one
  // Rgba16 a pixel.
  return PictureSize{static_cast<int>(header.width), static_cast<int>(header.height),
                     pixels * (channels * sizeof(float) + sizeof(Rgba16))};
}

constexpr WholeFileFormat kPfmFile{pfmHeader, decodePfm};

}  // namespace

std::unique_ptr<PictureDecoder> openPfm(std::unique_ptr<ByteSource> source) {
  return std::make_unique<WholeFileDecoder>(std::move(source), kPfmFile);
}

bool looksLikePfm(std::span<const uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 'P' && (bytes[1] == 'F' || bytes[1] == 'f') &&
         std::isspace(bytes[2]) != 0;
}

Image decodePfm(const std::vector<uint8_t>& bytes, const std::string& name,
                const ReadOptions& options) {
  PfmHeader header(bytes, name);
  header.parse();
  checkPictureSize(name, header.width, header.height);
  const int channels = bytes[1] == 'F' ? 3 : 1;
  const auto width = static_cast<std::size_t>(header.width);
  const auto height = static_cast<std::size_t>(header.height);
  const std::size_t rowSamples = width * channels;
  // The loop below reads without bounds checks and relies on this. A colour picture of 640 x 480
  // needs 640 * 3 * 480 * 4 = 3686400 bytes after the header.
  if (bytes.size() - std::min(header.rasterStart, bytes.size()) < rowSamples * height * 4) {
    failInputOutput(name + ": truncated PFM: the file ends before the picture does");
  }
  // Only the scale's sign is used; its size does not change the samples.
  const bool little = header.scale < 0;
  std::vector<float> samples(rowSamples * height);
  // In a grey picture 2 wide and 3 high, y = 0 reads from (3 - 1 - 0) * 2 * 4 = 16 bytes into the
  // raster, its last row.
  for (std::size_t y = 0; y < height; ++y) {
    // Rows are stored bottom to top.
    const uint8_t* in = bytes.data() + header.rasterStart + (height - 1 - y) * rowSamples * 4;
    for (std::size_t i = 0; i < rowSamples; ++i, in += 4) {
      // Built by shifts, so the host's byte order and the raster's alignment do not matter: 1.0 is
      // 3F 80 00 00 in a big-endian file, 00 00 80 3F in a little-endian one, and 0x3F800000 from
      // either.
      uint32_t bits = little ? uint32_t{in[0]} | uint32_t{in[1]} << 8 | uint32_t{in[2]} << 16 |
                                   uint32_t{in[3]} << 24
                             : uint32_t{in[3]} | uint32_t{in[2]} << 8 | uint32_t{in[1]} << 16 |
                                   uint32_t{in[0]} << 24;
      samples[y * rowSamples + i] = std::bit_cast<float>(bits);
    }
  }
  Image image(static_cast<int>(width), static_cast<int>(height));
  floatSamplesToImage(samples, channels, options.depthRange, image);
  return image;
}

}  // namespace veldot::image
