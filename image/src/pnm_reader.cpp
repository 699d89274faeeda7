#include "pnm_reader.h"

#include <algorithm>

#include "input_failure.h"

namespace veldot::image {

namespace {

constexpr const char* kKind = "PNM";
constexpr std::size_t kMaxCommentBytes = 1 << 16;
constexpr std::size_t kMaxComments = 16;

// Takes an int so that -1, the end of the source, can be asked about; it is neither a space nor a
// digit, which ends the scanning loops.
bool isSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(int c) {
  return c >= '0' && c <= '9';
}

class PnmDecoder final : public PictureDecoder {
 public:
  explicit PnmDecoder(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {
    source_->get();
    kind_ = static_cast<char>(source_->get());
    const bool bitmap = kind_ == '1' || kind_ == '4';
    const long width = headerNumber("width");
    const long height = headerNumber("height");
    const long maxval = bitmap ? 1 : headerNumber("maxval");
    if (width == 0 || height == 0) {
      fail("the picture has no pixels (" + std::to_string(width) + "x" + std::to_string(height) +
           ")");
    }
    checkPictureSides(name(), static_cast<uint64_t>(width), static_cast<uint64_t>(height));
    if (maxval < 1 || maxval > 65535) {
      fail("maxval " + std::to_string(maxval) + " is outside 1..65535");
    }
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    maxval_ = static_cast<uint32_t>(maxval);
    if (!plain()) {
      // A comment right after maxval runs to its line end, which then ends the header.
      while (source_->peekByte() == '#') skipComment();
      source_->get();  // the single whitespace byte that ends a binary header
    }
    const std::optional<uint64_t> rasterBytes = source_->remaining();
    if (rasterBytes && *rasterBytes < leastRasterBytes()) {
      failTruncated(name(), kKind);  // found before any row is decoded
    }
    if (!bitmap) {
      scaled_.resize(maxval_ + 1);
      for (uint32_t v = 0; v <= maxval_; ++v) {
        scaled_[v] = static_cast<uint16_t>((v * 65535u + maxval_ / 2) / maxval_);
      }
    }
    if (!plain()) stored_.resize(storedRowBytes());
    headerRead_ = true;
  }

  std::vector<PictureNote> notes() const override { return notes_; }

  int width() const override { return width_; }
  int height() const override { return height_; }
  const std::string& name() const override { return source_->name(); }

  void read(Rgba16* rows, int count) override {
    for (int y = 0; y < count; ++y) {
      Rgba16* row = rows + static_cast<std::size_t>(y) * width_;
      if (plain()) {
        readPlainRow(row);
      } else {
        if (source_->read(stored_.data(), stored_.size()) < stored_.size()) {
          failTruncated(name(), kKind);
        }
        readBinaryRow(row);
      }
    }
  }

 private:
  std::vector<PictureNote> notes_;  // the header's comments, in order
  bool headerRead_ = false;         // comments among a plain file's samples are no notes
  bool plain() const { return kind_ <= '3'; }
  int channels() const { return kind_ == '3' || kind_ == '6' ? 3 : 1; }
  std::size_t sampleBytes() const { return maxval_ > 255 ? 2 : 1; }

  // Bitmap rows are padded to whole bytes: 10 pixels take (10 + 7) / 8 = 2. Other samples take two
  // bytes each once maxval is above 255.
  std::size_t storedRowBytes() const {
    if (kind_ == '4') return (static_cast<std::size_t>(width_) + 7) / 8;
    return static_cast<std::size_t>(width_) * channels() * sampleBytes();
  }

  // What the raster needs at the least: its size in binary files; in plain ones a digit per
  // sample, and a separator too where samples are numbers.
  uint64_t leastRasterBytes() const {
    // The last number needs no separator, hence the - 1: two grey samples "5 7" take 3 bytes, one
    // colour pixel "1 2 3" takes 5. Neither side is 0 by now, so the subtraction can't wrap.
    const uint64_t pixels = static_cast<uint64_t>(width_) * static_cast<uint64_t>(height_);
    switch (kind_) {
      case '1':
        return pixels;
      case '2':
        return pixels * 2 - 1;
      case '3':
        return pixels * 6 - 1;
      default:
        return storedRowBytes() * static_cast<uint64_t>(height_);
    }
  }

  [[noreturn]] void fail(const std::string& what) const { failCorrupt(name(), kKind, what); }

  // Keeps the comment as a note (the text after "#" and one space), within bounds so that a
  // header of endless comments costs no memory.
  void skipComment() {
    source_->get();  // the '#'
    std::string text;
    for (int c = source_->peekByte(); c != -1 && c != '\n' && c != '\r'; c = source_->peekByte()) {
      if (text.size() < kMaxCommentBytes) text.push_back(static_cast<char>(c));
      source_->get();
    }
    if (text.starts_with(' ')) text.erase(0, 1);
    if (!headerRead_ && notes_.size() < kMaxComments)
      notes_.push_back(PictureNote{"Comment", std::move(text)});
  }

  // Skips whitespace and # comments, which run to the end of the line.
  void skipSpace() {
    for (;;) {
      const int c = source_->peekByte();
      if (c == '#') {
        skipComment();
      } else if (isSpace(c)) {
        source_->get();
      } else {
        return;
      }
    }
  }

  // Reads the next number after any whitespace and comments, leaving the character behind it
  // unread. A source that ends before the first digit is truncated; any other character there is
  // corrupt.
  long decimal(const char* what) {
    skipSpace();
    int c = source_->peekByte();
    if (c == -1) failTruncated(name(), kKind);
    if (!isDigit(c)) fail(std::string("expected a number for ") + what);
    long value = 0;
    for (; isDigit(c); c = source_->peekByte()) {
      value = value * 10 + (c - '0');
      // Tested at every digit, so value is at most 1,000,000 before the next multiplication and
      // can't overflow, however long the run of digits.
      if (value > 1'000'000) fail(std::string(what) + " is out of range");
      source_->get();
    }
    return value;
  }

  // Stricter than decimal() about what follows: "12x" is refused at once. The end of the source
  // passes, to be reported by whatever is read next.
  long headerNumber(const char* what) {
    const long value = decimal(what);
    const int c = source_->peekByte();
    if (c != -1 && !isSpace(c) && c != '#') {
      fail(std::string("expected whitespace after the ") + what);
    }
    return value;
  }

  // A plain PBM's pixel: a digit of its own, whether or not whitespace follows.
  uint16_t plainBit() {
    skipSpace();
    const int c = source_->peekByte();
    if (c == '0' || c == '1') {
      source_->get();
      return c == '1' ? 0 : 0xFFFF;
    }
    // decimal() itself fails at the end of the source or on a non-digit. Otherwise the first digit
    // is 2 to 9, so value is above 1 and the message holds.
    const long value = decimal("a sample");  // a number, but not a bit
    fail("sample " + std::to_string(value) + " is above maxval 1");
  }

  // The test also keeps the index inside scaled_, which has maxval + 1 entries.
  uint16_t checked(uint32_t value) const {
    if (value > maxval_) {
      fail("sample " + std::to_string(value) + " is above maxval " + std::to_string(maxval_));
    }
    return scaled_[value];
  }

  void readPlainRow(Rgba16* row) {
    for (int x = 0; x < width_; ++x) {
      if (kind_ == '1') {
        const uint16_t level = plainBit();
        row[x] = Rgba16{level, level, level, 0xFFFF};
      } else if (kind_ == '3') {
        // Each call moves the source on, so the three samples are read in separate statements, in
        // file order.
        const uint16_t r = checked(static_cast<uint32_t>(decimal("a sample")));
        const uint16_t g = checked(static_cast<uint32_t>(decimal("a sample")));
        const uint16_t b = checked(static_cast<uint32_t>(decimal("a sample")));
        row[x] = Rgba16{r, g, b, 0xFFFF};
      } else {
        const uint16_t level = checked(static_cast<uint32_t>(decimal("a sample")));
        row[x] = Rgba16{level, level, level, 0xFFFF};
      }
    }
  }

  void readBinaryRow(Rgba16* row) const {
    const uint8_t* in = stored_.data();
    if (kind_ == '4') {  // eight pixels a byte, most significant first; each row starts a byte
      for (int x = 0; x < width_; ++x) {
        // Pixel 10 is in byte 1, shifted right by 7 - 2 = 5. A set bit is black, thus level 0.
        const uint16_t level = (in[x / 8] >> (7 - x % 8) & 1u) != 0 ? 0 : 0xFFFF;
        row[x] = Rgba16{level, level, level, 0xFFFF};
      }
      return;
    }
    const bool wide = sampleBytes() == 2;
    const auto next = [&] {
      uint32_t value = *in++;
      // Two-byte samples have the high byte first: 1 then 2 is 258.
      if (wide) value = value << 8 | *in++;
      return checked(value);
    };
    for (int x = 0; x < width_; ++x) {
      if (kind_ == '6') {
        // Each initialiser is complete before the next begins, so the calls take red, green and
        // blue in order.
        const uint16_t r = next(), g = next(), b = next();
        row[x] = Rgba16{r, g, b, 0xFFFF};
      } else {
        const uint16_t level = next();
        row[x] = Rgba16{level, level, level, 0xFFFF};
      }
    }
  }

  std::unique_ptr<ByteSource> source_;
  char kind_ = '1';
  int width_ = 0;
  int height_ = 0;
  uint32_t maxval_ = 1;
  std::vector<uint16_t> scaled_;  // each sample 0..maxval scaled to 0..65535, rounded
  std::vector<uint8_t> stored_;   // one row of a binary file as stored
};

}  // namespace

// The size is tested first, so a shorter span is refused without being indexed.
bool looksLikePnm(std::span<const uint8_t> first) {
  return first.size() >= kPnmSignatureSize && first[0] == 'P' && first[1] >= '1' && first[1] <= '6';
}

std::unique_ptr<PictureDecoder> openPnm(std::unique_ptr<ByteSource> source) {
  return std::make_unique<PnmDecoder>(std::move(source));
}

Image decodePnm(const std::vector<uint8_t>& bytes, const std::string& name) {
  const std::unique_ptr<PictureDecoder> decoder =
      openPnm(ByteSource::overMemory(bytes.data(), bytes.size(), name));
  // No row has been read yet, so the remaining rows are the whole picture.
  return decodeRemainingRows(*decoder);
}

}  // namespace veldot::image
