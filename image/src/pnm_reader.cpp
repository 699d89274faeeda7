#include "pnm_reader.h"

#include <algorithm>
#include <cctype>

#include "input_failure.h"

namespace veldot::image {

namespace {

class PnmParser {
 public:
  PnmParser(const std::vector<uint8_t>& bytes, const std::string& name)
      : bytes_(bytes), name_(name) {}

  Image parse() {
    const char kind = static_cast<char>(bytes_[1]);
    offset_ = 2;
    const bool bitmap = kind == '1' || kind == '4';
    const bool colour = kind == '3' || kind == '6';
    const bool plain = kind <= '3';
    const long width = headerNumber("width");
    const long height = headerNumber("height");
    const long maxval = bitmap ? 1 : headerNumber("maxval");
    if (width == 0 || height == 0) {
      fail("the picture has no pixels (" + std::to_string(width) + "x" + std::to_string(height) +
           ")");
    }
    if (width > kMaxPictureSide || height > kMaxPictureSide) {
      failInputOutput(name_ + ": the picture is " + std::to_string(width) + "x" +
                      std::to_string(height) + " pixels; veldot takes sides up to " +
                      std::to_string(kMaxPictureSide));
    }
    if (maxval < 1 || maxval > 65535) {
      fail("maxval " + std::to_string(maxval) + " is outside 1..65535");
    }
    maxval_ = static_cast<uint32_t>(maxval);
    if (!plain) {
      // A comment right after maxval runs to its line end, which then ends the header.
      while (!atEnd() && peek() == '#') {
        while (!atEnd() && peek() != '\n' && peek() != '\r') ++offset_;
      }
      ++offset_;  // the single whitespace byte that ends a binary header
    }
    if (bytes_.size() - std::min(offset_, bytes_.size()) < leastRasterBytes(width, height, kind)) {
      failShort();  // found before the picture's memory is taken
    }

    Image image(static_cast<int>(width), static_cast<int>(height));
    for (int y = 0; y < image.height; ++y) {
      if (bitmap && !plain) bitsLeft_ = 0;  // binary PBM rows start on a byte boundary
      for (int x = 0; x < image.width; ++x) {
        Rgba16& pixel = image.at(x, y);
        if (bitmap) {
          const uint16_t level = (plain ? plainSample() : packedBit()) != 0 ? 0 : 0xFFFF;
          pixel = Rgba16{level, level, level, 0xFFFF};
        } else if (colour) {
          const uint16_t r = sample(plain), g = sample(plain), b = sample(plain);
          pixel = Rgba16{r, g, b, 0xFFFF};
        } else {
          const uint16_t level = sample(plain);
          pixel = Rgba16{level, level, level, 0xFFFF};
        }
      }
    }
    return image;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    failInputOutput(name_ + ": corrupt PNM: " + what);
  }
  [[noreturn]] void failShort() const {
    failInputOutput(name_ + ": truncated PNM: the file ends before the picture does");
  }

  // What the raster needs at the least: its size in binary files; in plain ones a digit per
  // sample, and a separator too where samples are numbers.
  std::size_t leastRasterBytes(long width, long height, char kind) const {
    const auto pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const std::size_t sampleBytes = maxval_ > 255 ? 2 : 1;
    switch (kind) {
      case '1':
        return pixels;
      case '2':
        return pixels * 2 - 1;
      case '3':
        return pixels * 6 - 1;
      case '4':
        return static_cast<std::size_t>((width + 7) / 8) * static_cast<std::size_t>(height);
      case '5':
        return pixels * sampleBytes;
      default:
        return pixels * 3 * sampleBytes;
    }
  }

  bool atEnd() const { return offset_ >= bytes_.size(); }
  int peek() const { return bytes_[offset_]; }

  // Skips whitespace and # comments, which run to the end of the line.
  void skipSpace() {
    while (!atEnd()) {
      if (peek() == '#') {
        while (!atEnd() && peek() != '\n' && peek() != '\r') ++offset_;
      } else if (std::isspace(peek()) != 0) {
        ++offset_;
      } else {
        return;
      }
    }
  }

  long decimal(const char* what) {
    skipSpace();
    if (atEnd()) failShort();
    if (std::isdigit(peek()) == 0) fail(std::string("expected a number for ") + what);
    long value = 0;
    while (!atEnd() && std::isdigit(peek()) != 0) {
      value = value * 10 + (peek() - '0');
      if (value > 1'000'000) fail(std::string(what) + " is out of range");
      ++offset_;
    }
    return value;
  }

  long headerNumber(const char* what) {
    const long value = decimal(what);
    if (!atEnd() && std::isspace(peek()) == 0 && peek() != '#') {
      fail(std::string("expected whitespace after the ") + what);
    }
    return value;
  }

  uint32_t plainSample() {
    skipSpace();
    if (atEnd()) failShort();
    if (maxval_ == 1 && (peek() == '0' || peek() == '1')) {
      return static_cast<uint32_t>(bytes_[offset_++] - '0');  // PBM digits may run together
    }
    return static_cast<uint32_t>(decimal("a sample"));
  }

  uint32_t binarySample() {
    const std::size_t width = maxval_ > 255 ? 2 : 1;
    if (bytes_.size() - offset_ < width) failShort();
    uint32_t value = bytes_[offset_];
    if (width == 2) value = value << 8 | bytes_[offset_ + 1];
    offset_ += width;
    return value;
  }

  uint32_t packedBit() {
    if (bitsLeft_ == 0) {
      if (atEnd()) failShort();
      bits_ = bytes_[offset_++];
      bitsLeft_ = 8;
    }
    --bitsLeft_;
    return (bits_ >> bitsLeft_) & 1u;
  }

  uint16_t sample(bool plain) {
    const uint32_t value = plain ? plainSample() : binarySample();
    if (value > maxval_) {
      fail("sample " + std::to_string(value) + " is above maxval " + std::to_string(maxval_));
    }
    return static_cast<uint16_t>((value * 65535u + maxval_ / 2) / maxval_);
  }

  const std::vector<uint8_t>& bytes_;
  const std::string& name_;
  std::size_t offset_ = 0;
  uint32_t maxval_ = 1;
  uint32_t bits_ = 0;
  int bitsLeft_ = 0;
};

}  // namespace

bool looksLikePnm(const std::vector<uint8_t>& bytes) {
  return bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6';
}

Image decodePnm(const std::vector<uint8_t>& bytes, const std::string& name) {
  return PnmParser(bytes, name).parse();
}

}  // namespace veldot::image
