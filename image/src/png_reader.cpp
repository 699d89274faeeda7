// libpng reports errors by longjmp. Each function below that arms setjmp creates and modifies
// no C++ object after arming it, so a jump skips no destructor and leaves nothing indeterminate;
// the buffers are allocated between the two phases, outside any armed region.
#include "png_reader.h"

#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "input_failure.h"

namespace veldot::image {

namespace {

struct Source {
  const uint8_t* data;
  std::size_t size;
  std::size_t offset;
  char message[200];
};

void onError(png_structp png, png_const_charp text) {
  auto* source = static_cast<Source*>(png_get_error_ptr(png));
  std::snprintf(source->message, sizeof source->message, "%s", text);
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void readFromSource(png_structp png, png_bytep out, std::size_t count) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  if (source->size - source->offset < count) png_error(png, "the file ends early");
  std::memcpy(out, source->data + source->offset, count);
  source->offset += count;
}

struct Header {
  png_uint_32 width;
  png_uint_32 height;
  std::size_t storedRowBytes;  // as filtered and compressed in the file
  std::size_t rowBytes;        // as decoded: into 16-bit RGBA, or as stored for 8-bit rows
  int channels;                // 8-bit rows widened here: 1 to 4 samples per pixel; else 0
};

// The common files (8-bit grey or RGB, with or without alpha, not interlaced, no tRNS) are read
// as stored and widened here in one pass, which gives exactly what libpng's four transforms
// (expand to 16 bits, grey to RGB, added alpha, byte swap) give, in a fraction of the time.
int widenedChannels(png_structp png, png_infop info) {
  if (png_get_bit_depth(png, info) != 8 ||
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

constexpr uint16_t widened(uint8_t v) {
  return static_cast<uint16_t>(v * 257u);
}

// One stored 8-bit row of Channels samples per pixel into Rgba16 pixels; v becomes v * 257.
template <int Channels>
void widenRow(const uint8_t* in, int width, Rgba16* out) {
  for (int x = 0; x < width; ++x, in += Channels) {
    const uint16_t first = widened(in[0]);
    if constexpr (Channels == 1) out[x] = Rgba16{first, first, first, 0xFFFF};
    if constexpr (Channels == 2) out[x] = Rgba16{first, first, first, widened(in[1])};
    if constexpr (Channels == 3) out[x] = Rgba16{first, widened(in[1]), widened(in[2]), 0xFFFF};
    if constexpr (Channels == 4) {
      out[x] = Rgba16{first, widened(in[1]), widened(in[2]), widened(in[3])};
    }
  }
}

void widenRow(const uint8_t* in, int channels, int width, Rgba16* out) {
  switch (channels) {
    case 1:
      return widenRow<1>(in, width, out);
    case 2:
      return widenRow<2>(in, width, out);
    case 3:
      return widenRow<3>(in, width, out);
    default:
      return widenRow<4>(in, width, out);
  }
}

// Deflate packs at most 1032 bytes into one, so a file too short to hold its rows even at that
// ratio is cut off; knowing it before allocating keeps a tiny bad file from taking gigabytes.
bool tooShortForRows(const Header& header, std::size_t fileSize) {
  const double rawBytes = (static_cast<double>(header.storedRowBytes) + 1) * header.height;
  return rawBytes > 1032.0 * static_cast<double>(fileSize) + 65536.0;
}

// Phase 1: the header, and the transforms that turn every kind of PNG into 16-bit RGBA.
bool readHeader(png_structp png, png_infop info, Header* header) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);  // sides are judged below, with a clear word
  png_read_info(png, info);
  header->width = png_get_image_width(png, info);
  header->height = png_get_image_height(png, info);
  header->storedRowBytes = png_get_rowbytes(png, info);
  if (header->width > kMaxPictureSide || header->height > kMaxPictureSide) return true;
  header->channels = widenedChannels(png, info);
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

// Phase 2, for rows widened here: each row as stored into stored, then widened into the picture.
bool readWidenedRows(png_structp png, png_infop info, const Header* header, uint8_t* stored,
                     Image* image) {
  if (setjmp(png_jmpbuf(png))) return false;
  for (int y = 0; y < image->height; ++y) {
    png_read_row(png, stored, nullptr);
    widenRow(stored, header->channels, image->width, &image->at(0, y));
  }
  png_read_end(png, info);
  return true;
}

// Phase 2: every pass of the picture into rows, then the chunks up to IEND.
bool readRows(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, info);
  return true;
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

[[noreturn]] void failTruncated(const std::string& name) {
  failInputOutput(name + ": truncated PNG: the file ends before the picture does");
}

[[noreturn]] void failDecode(const std::string& name, const Source& source) {
  const bool truncated = std::strcmp(source.message, "the file ends early") == 0 ||
                         std::strstr(source.message, "Not enough image data") != nullptr;
  if (truncated) failTruncated(name);
  failInputOutput(name + ": corrupt PNG (" + source.message + ")");
}

}  // namespace

bool looksLikePng(const std::vector<uint8_t>& bytes) {
  return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

Image decodePng(const std::vector<uint8_t>& bytes, const std::string& name) {
  Source source{bytes.data(), bytes.size(), 0, "out of memory"};
  ReadStruct reader(&source);
  if (!reader.ok()) failInputOutput(name + ": out of memory");
  Header header{};
  if (!readHeader(reader.png(), reader.info(), &header)) failDecode(name, source);
  if (header.width > kMaxPictureSide || header.height > kMaxPictureSide) {
    failInputOutput(name + ": the picture is " + std::to_string(header.width) + "x" +
                    std::to_string(header.height) + " pixels; veldot takes sides up to " +
                    std::to_string(kMaxPictureSide));
  }
  if (tooShortForRows(header, bytes.size())) {
    failTruncated(name);
  }
  const int width = static_cast<int>(header.width);
  const int height = static_cast<int>(header.height);
  if (header.channels != 0) {
    if (header.rowBytes != static_cast<std::size_t>(width) * header.channels) {
      failInputOutput(name + ": unsupported PNG layout");
    }
    Image image(width, height);
    std::vector<uint8_t> stored(header.rowBytes);
    if (!readWidenedRows(reader.png(), reader.info(), &header, stored.data(), &image)) {
      failDecode(name, source);
    }
    return image;
  }
  if (header.rowBytes != static_cast<std::size_t>(width) * sizeof(Rgba16)) {
    failInputOutput(name + ": unsupported PNG layout");
  }
  Image image(width, height);
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) rows[y] = reinterpret_cast<png_bytep>(&image.at(0, y));
  if (!readRows(reader.png(), reader.info(), rows.data())) failDecode(name, source);
  return image;
}

}  // namespace veldot::image
