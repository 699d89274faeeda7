// libpng reports errors by longjmp. Each function below that arms setjmp creates and modifies
// no C++ object after arming it, so a jump skips no destructor and leaves nothing indeterminate;
// buffers are allocated outside any armed region, and the read callback turns a failure of the
// byte source (a C++ exception) into a libpng error instead of throwing through libpng's frames.
#include "png_reader.h"

#include <png.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <optional>

#include "input_failure.h"
#include "png_bytes.h"
#include "png_image_data.h"
#include "png_row_widening.h"
#include "png_unfilter.h"

namespace veldot::image {

namespace {

constexpr const char* kKind = "PNG";
constexpr const char* kEndsEarly = "the file ends early";

// What libpng's callbacks share with the decoder.
struct Source {
  ByteSource* bytes;
  char message[512];                // libpng's error, or the byte source's
  bool readFailed;                  // the byte source threw: message is the whole line for the user
  bool endedAtChunkStart;           // the file ended where a chunk header was due
  std::vector<uint8_t>* recording;  // when set, every byte read is appended to it
  std::vector<uint8_t> replay;      // bytes already taken from the file, read again first
  std::size_t replayed;             // how many of them have been
};

// Up to count bytes into out, those to replay first; throws what the byte source throws.
std::size_t readBytes(Source* source, uint8_t* out, std::size_t count) {
  const std::size_t fromReplay = std::min(count, source->replay.size() - source->replayed);
  if (fromReplay != 0) std::memcpy(out, source->replay.data() + source->replayed, fromReplay);
  source->replayed += fromReplay;
  std::size_t got = fromReplay;
  if (got < count) got += source->bytes->read(out + got, count - got);
  if (source->recording != nullptr)
    source->recording->insert(source->recording->end(), out, out + got);
  return got;
}

void onError(png_structp png, png_const_charp text) {
  auto* source = static_cast<Source*>(png_get_error_ptr(png));
  if (!source->readFailed) std::snprintf(source->message, sizeof source->message, "%s", text);
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void readFromSource(png_structp png, png_bytep out, std::size_t count) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  std::size_t got = 0;
  try {
    got = readBytes(source, out, count);
  } catch (const std::exception& failure) {
    source->readFailed = true;
    std::snprintf(source->message, sizeof source->message, "%s", failure.what());
  }
  // Only once the handler is left: jumping out of it would never release what it caught.
  if (source->readFailed) png_error(png, "read failed");
  if (got < count) {
    source->endedAtChunkStart =
        got == 0 && (png_get_io_state(png) & PNG_IO_MASK_LOC) == PNG_IO_CHUNK_HDR;
    png_error(png, kEndsEarly);
  }
}

struct Header {
  png_uint_32 width;
  png_uint_32 height;
  std::size_t storedRowBytes;  // as filtered and compressed in the file
  std::size_t rowBytes;        // as decoded: into 16-bit RGBA, or as stored for rows widened here
  int channels;                // rows widened here: 1 to 4 samples per pixel; else 0
  int sampleBytes;             // for rows widened here: 1 or 2 bytes a sample
  bool interlaced;
};

// The image data's bytes once inflated: each row's filter type byte, then the row as filtered.
std::size_t rawBytesOf(const Header& header) {
  return (header.storedRowBytes + 1) * header.height;
}

// The common files (8- or 16-bit grey or RGB, with or without alpha, not interlaced, no tRNS)
// are read as stored and widened here in one pass, which gives exactly what libpng's four
// transforms (expand to 16 bits, grey to RGB, added alpha, byte swap) give, in a fraction of the
// time.
int widenedChannels(png_structp png, png_infop info) {
  const int bitDepth = png_get_bit_depth(png, info);
  if ((bitDepth != 8 && bitDepth != 16) ||
      png_get_interlace_type(png, info) != PNG_INTERLACE_NONE ||
      png_get_valid(png, info, PNG_INFO_tRNS) != 0) {
    return 0;
  }
  switch (png_get_color_type(png, info)) {
    case PNG_COLOR_TYPE_GRAY:
      return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return 4;
    default:
      return 0;
  }
}

// Deflate packs at most 1032 bytes into one, so a file too short to hold its rows even at that
// ratio is cut off; knowing it before decoding keeps a tiny bad file from taking long.
bool tooShortForRows(const Header& header, uint64_t fileSize) {
  const double rawBytes = static_cast<double>(rawBytesOf(header));
  return rawBytes > 1032.0 * static_cast<double>(fileSize) + 65536.0;
}

// The header, and the transforms that turn every kind of PNG into 16-bit RGBA.
bool readHeader(png_structp png, png_infop info, Header* header) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);  // sides are judged after, with a clear word
  png_read_info(png, info);
  header->width = png_get_image_width(png, info);
  header->height = png_get_image_height(png, info);
  header->storedRowBytes = png_get_rowbytes(png, info);
  header->interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  if (header->width > kMaxPictureSide || header->height > kMaxPictureSide) return true;
  header->channels = widenedChannels(png, info);
  header->sampleBytes = png_get_bit_depth(png, info) / 8;
  if (header->channels != 0) {
    png_read_update_info(png, info);
    header->rowBytes = png_get_rowbytes(png, info);
    return true;
  }
  const int colourType = png_get_color_type(png, info);
  const bool hasAlpha =
      (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  png_set_expand_16(png);  // palette to RGB, tRNS to alpha, every depth to 16 bits
  if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  if (!hasAlpha) png_set_add_alpha(png, 0xFFFF, PNG_FILLER_AFTER);
  // Rows are decoded straight into Rgba16 pixels, so samples go in the host's byte order.
  if constexpr (std::endian::native == std::endian::little) png_set_swap(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  header->rowBytes = png_get_rowbytes(png, info);
  return true;
}

// count rows, each as stored into stored and then widened into out.
bool readWidenedRows(png_structp png, const Header* header, uint8_t* stored, Rgba16* out,
                     int count) {
  if (setjmp(png_jmpbuf(png))) return false;
  const int width = static_cast<int>(header->width);
  for (int y = 0; y < count; ++y) {
    png_read_row(png, stored, nullptr);
    widenRow(stored, header->channels, header->sampleBytes, width,
             out + static_cast<std::size_t>(y) * width);
  }
  return true;
}

// count rows as stored, one after another.
bool readStoredRows(png_structp png, const Header* header, uint8_t* out, int count) {
  if (setjmp(png_jmpbuf(png))) return false;
  for (int y = 0; y < count; ++y) {
    png_read_row(png, out + static_cast<std::size_t>(y) * header->storedRowBytes, nullptr);
  }
  return true;
}

// count rows decoded by libpng's transforms straight into out.
bool readRows(png_structp png, const Header* header, Rgba16* out, int count) {
  if (setjmp(png_jmpbuf(png))) return false;
  const std::size_t width = header->width;
  for (int y = 0; y < count; ++y) {
    png_read_row(png, reinterpret_cast<png_bytep>(out + y * width), nullptr);
  }
  return true;
}

// Every pass of an interlaced picture into rows.
bool readInterlaced(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  return true;
}

// The chunks after the image data, up to IEND.
bool readEnd(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_end(png, info);
  return true;
}

// The text chunks libpng has kept so far: after the header, those before the image data.
std::vector<PictureNote> notesOf(png_structp png, png_infop info) {
  png_textp texts = nullptr;
  const int count = png_get_text(png, info, &texts, nullptr);
  std::vector<PictureNote> notes;
  for (int i = 0; i < count; ++i) {
    // libpng ends every key and text with a zero byte, which no chunk's text may hold.
    notes.push_back(PictureNote{texts[i].key, texts[i].text != nullptr ? texts[i].text : ""});
  }
  return notes;
}

// The pHYs chunk's resolution in dots per inch, when its unit is the metre.
std::optional<double> resolutionOf(png_structp png, png_infop info) {
  png_uint_32 x = 0;
  png_uint_32 y = 0;
  int unit = 0;
  if (png_get_pHYs(png, info, &x, &y, &unit) == 0 || unit != PNG_RESOLUTION_METER || x == 0) {
    return std::nullopt;
  }
  return x * 0.0254;
}

class ReadStruct {
 public:
  explicit ReadStruct(Source* source) {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, source, onError, onWarning);
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
    if (info_ != nullptr) png_set_read_fn(png_, source, readFromSource);
  }
  ReadStruct(const ReadStruct&) = delete;
  ReadStruct& operator=(const ReadStruct&) = delete;
  ~ReadStruct() { png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr); }
  bool ok() const { return info_ != nullptr; }
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

class PngDecoder final : public PictureDecoder {
 public:
  PngDecoder(std::unique_ptr<ByteSource> bytes, PngInflation inflation)
      : bytes_(std::move(bytes)), source_{bytes_.get(), "out of memory", false, false, {}, {}, 0} {
    const std::optional<uint64_t> fileSize = bytes_->remaining();
    // The bytes up to the image data are kept, in case they must be read again.
    source_.recording = &consumed_;
    open();
    source_.recording = nullptr;
    checkPictureSides(name(), header_.width, header_.height);
    if (fileSize && tooShortForRows(header_, *fileSize)) failTruncated(name(), kKind);
    const std::size_t decodedBytes =
        header_.channels != 0 ? std::size_t{header_.width} * header_.channels * header_.sampleBytes
                              : std::size_t{header_.width} * sizeof(Rgba16);
    if (header_.rowBytes != decodedBytes) failInputOutput(name() + ": unsupported PNG layout");
    if (header_.interlaced) {
      checkMemoryBudget(name(), "decoding the interlaced picture",
                        uint64_t{header_.width} * header_.height * sizeof(Rgba16));
    }
    if (header_.channels != 0) stored_.resize(header_.rowBytes);
    inflateWhole_ = inflation == PngInflation::kWholeWhereSmall && header_.channels != 0 &&
                    fileSize && *fileSize <= kMaxWholeFileBytes &&
                    rawBytesOf(header_) <= kMaxWholeRowBytes;
    if (!inflateWhole_) consumed_ = {};
    notes_ = notesOf(reader_->png(), reader_->info());
    resolution_ = resolutionOf(reader_->png(), reader_->info());
  }

  int width() const override { return static_cast<int>(header_.width); }
  int height() const override { return static_cast<int>(header_.height); }
  const std::string& name() const override { return bytes_->name(); }
  std::vector<PictureNote> notes() const override { return notes_; }
  std::optional<double> resolution() const override { return resolution_; }

  // Rows as stored (samples of 8 or 16 bits, big-endian), when they are widened here.
  std::size_t compactRowBytes() const override {
    return header_.channels != 0 && !header_.interlaced ? header_.storedRowBytes : 0;
  }

  void readCompact(uint8_t* rows, int count) override {
    if (inflateWhole_) inflateWhole();
    if (raw_) {
      unfilterRows(count, [&](int y, const uint8_t* row) {
        std::copy(row, row + header_.storedRowBytes,
                  rows + static_cast<std::size_t>(y) * header_.storedRowBytes);
      });
    } else if (!readStoredRows(reader_->png(), &header_, rows, count)) {
      fail();
    }
    advance(count);
  }

  void widenCompact(const uint8_t* rows, int count, Rgba16* out) const override {
    for (int y = 0; y < count; ++y) {
      widenRow(rows + static_cast<std::size_t>(y) * header_.storedRowBytes, header_.channels,
               header_.sampleBytes, width(), out + static_cast<std::size_t>(y) * width());
    }
  }

  void read(Rgba16* rows, int count) override {
    if (inflateWhole_) inflateWhole();
    if (raw_) {
      unfilterRows(count, [&](int y, const uint8_t* row) {
        widenRow(row, header_.channels, header_.sampleBytes, width(),
                 rows + static_cast<std::size_t>(y) * width());
      });
    } else if (header_.interlaced) {
      if (!whole_) decodeInterlaced();
      const auto first = whole_->pixels.begin() + static_cast<std::ptrdiff_t>(next_) * width();
      std::copy(first, first + static_cast<std::ptrdiff_t>(count) * width(), rows);
    } else {
      const bool read = header_.channels != 0
                            ? readWidenedRows(reader_->png(), &header_, stored_.data(), rows, count)
                            : readRows(reader_->png(), &header_, rows, count);
      if (!read) fail();
    }
    advance(count);
  }

 private:
  // A read struct over the file, its header read and its transforms set.
  void open() {
    reader_.emplace(&source_);
    if (!reader_->ok()) failInputOutput(name() + ": out of memory");
    if (!readHeader(reader_->png(), reader_->info(), &header_)) fail();
  }

  // The image data inflated in one call. Should the file be anything but well made, libpng reads
  // it again from the start, the bytes taken so far first, and has the last word.
  void inflateWhole() {
    inflateWhole_ = false;
    const bool idatNext = consumed_.size() >= 8 &&
                          std::memcmp(consumed_.data() + consumed_.size() - 4, "IDAT", 4) == 0;
    if (idatNext) {
      const uint32_t firstLength = bigEndian32(consumed_.data() + consumed_.size() - 8);
      raw_ = inflateImageData(*bytes_, firstLength, rawBytesOf(header_), &consumed_);
      if (raw_ && !filterTypesHold()) raw_.reset();
    }
    if (raw_) {
      consumed_ = {};
      zeros_.assign(header_.storedRowBytes, 0);
      previous_ = zeros_.data();
      return;
    }
    source_.replay = std::move(consumed_);
    source_.replayed = 0;
    source_.endedAtChunkStart = false;
    open();
  }

  // True when every row's filter type is one PNG defines.
  bool filterTypesHold() const {
    for (std::size_t y = 0; y < header_.height; ++y) {
      if (raw_->data()[y * (header_.storedRowBytes + 1)] > 4) return false;
    }
    return true;
  }

  // Past count rows read; after the last, what follows the image data is checked.
  void advance(int count) {
    next_ += count;
    if (next_ < height()) return;
    if (raw_) {
      raw_.reset();
    } else {
      finish();
    }
  }

  // The next count rows of the inflated image data, unfiltered in place, each handed to
  // take(y, row) as it is.
  template <typename Take>
  void unfilterRows(int count, Take&& take) {
    const std::size_t pixelBytes =
        static_cast<std::size_t>(header_.channels) * static_cast<std::size_t>(header_.sampleBytes);
    const std::size_t stride = header_.storedRowBytes + 1;
    for (int y = 0; y < count; ++y) {
      uint8_t* filtered = raw_->data() + static_cast<std::size_t>(next_ + y) * stride;
      uint8_t* row = filtered + 1;
      unfilterRow(filtered[0], row, previous_, header_.storedRowBytes, pixelBytes);
      take(y, row);
      previous_ = row;
    }
  }

  // An interlaced file's last pass holds a part of every row, so no row is done before the whole
  // picture is: it is decoded whole, in memory in proportion to its height.
  void decodeInterlaced() {
    whole_.emplace(width(), height());
    std::vector<png_bytep> rows(header_.height);
    for (int y = 0; y < height(); ++y) rows[y] = reinterpret_cast<png_bytep>(&whole_->at(0, y));
    if (!readInterlaced(reader_->png(), rows.data())) fail();
  }

  // The chunks after the rows. Every pixel is in by now, so a file that ends where the next
  // chunk (IEND, as a rule) would begin is taken as it is; one that ends inside a chunk, or
  // holds a bad one, is not.
  void finish() {
    if (readEnd(reader_->png(), reader_->info())) return;
    if (source_.endedAtChunkStart && !source_.readFailed) return;
    fail();
  }

  [[noreturn]] void fail() const {
    if (source_.readFailed) failInputOutput(source_.message);
    const bool truncated = std::strcmp(source_.message, kEndsEarly) == 0 ||
                           std::strstr(source_.message, "Not enough image data") != nullptr;
    if (truncated) failTruncated(name(), kKind);
    failCorruptQuoting(name(), kKind, source_.message);
  }

  std::unique_ptr<ByteSource> bytes_;
  Source source_;
  std::optional<ReadStruct> reader_;
  Header header_{};
  std::vector<uint8_t> stored_;  // one row as stored, for rows widened here
  // The bytes read up to the image data, and with it for a file inflated whole: what libpng
  // reads again should the image data turn out not to be well made.
  std::vector<uint8_t> consumed_;
  bool inflateWhole_ = false;          // the image data is yet to be inflated whole
  std::optional<UnforkedBuffer> raw_;  // inflated whole: filtered rows, unfiltered as read
  std::vector<uint8_t> zeros_;         // the row above the first
  const uint8_t* previous_ = nullptr;  // the last row unfiltered
  std::optional<Image> whole_;         // an interlaced picture, decoded at the first read
  std::vector<PictureNote> notes_;     // the text chunks before the image data
  std::optional<double> resolution_;   // pHYs, in dots per inch
  int next_ = 0;
};

}  // namespace

bool looksLikePng(std::span<const uint8_t> first) {
  return first.size() >= kPngSignatureSize && png_sig_cmp(first.data(), 0, kPngSignatureSize) == 0;
}

std::unique_ptr<PictureDecoder> openPng(std::unique_ptr<ByteSource> source) {
  return openPng(std::move(source), PngInflation::kWholeWhereSmall);
}

std::unique_ptr<PictureDecoder> openPng(std::unique_ptr<ByteSource> source,
                                        PngInflation inflation) {
  return std::make_unique<PngDecoder>(std::move(source), inflation);
}

Image decodePng(const std::vector<uint8_t>& bytes, const std::string& name,
                PngInflation inflation) {
  const std::unique_ptr<PictureDecoder> decoder =
      openPng(ByteSource::overMemory(bytes.data(), bytes.size(), name), inflation);
  return decodeRemainingRows(*decoder);
}

}  // namespace veldot::image
