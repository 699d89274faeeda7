// The PNG reader as it stood before its hot paths were reworked, kept verbatim (in a namespace of
// its own) so the golden tests can hold the present code to exactly the same results.
#include "reference/cli.h"

#include <png.h>
#include "input_failure.h"
#include "veldot_host.h"

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace reference {

using namespace veldot::host;
using namespace veldot::image;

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
  std::size_t rowBytes;        // as decoded into 16-bit RGBA
};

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
  if (header.rowBytes != static_cast<std::size_t>(width) * sizeof(Rgba16)) {
    failInputOutput(name + ": unsupported PNG layout");
  }
  Image image(width, height);
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) rows[y] = reinterpret_cast<png_bytep>(&image.at(0, y));
  if (!readRows(reader.png(), reader.info(), rows.data())) failDecode(name, source);
  return image;
}

}  // namespace reference
