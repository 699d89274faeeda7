// 16-bit grey PNG files: depth maps written exactly, each sample big-endian as PNG stores it.
// libpng reports errors by longjmp: the function that arms setjmp allocates nothing, so a jump
// out of it leaks nothing.
#include <png.h>

#include <csetjmp>
#include <new>
#include <stdexcept>

#include "atomic_file.h"
#include "veldot_image.h"

namespace veldot::image {

namespace {

void onError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void appendBytes(png_structp png, png_bytep data, std::size_t count) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  bool full = false;
  try {
    bytes->insert(bytes->end(), data, data + count);
  } catch (const std::bad_alloc&) {
    full = true;
  }
  // Only once the handler is left: jumping out of it would never release what it caught.
  if (full) png_error(png, "out of memory");
}

void flushNothing(png_structp) {}

struct Rows {
  int width;
  int height;
  const std::vector<uint16_t>* samples;
  std::vector<uint8_t>* row;  // one row, big-endian, sized by the caller
};

bool encode(png_structp png, png_infop info, const Rows* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(rows->width),
               static_cast<png_uint_32>(rows->height), 16, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  for (int y = 0; y < rows->height; ++y) {
    const uint16_t* source = rows->samples->data() + static_cast<std::size_t>(y) * rows->width;
    uint8_t* out = rows->row->data();
    for (int x = 0; x < rows->width; ++x) {
      out[2 * x] = static_cast<uint8_t>(source[x] >> 8);
      out[2 * x + 1] = static_cast<uint8_t>(source[x] & 0xFF);
    }
    png_write_row(png, out);
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

void writeGrey16Png(const std::string& path, int width, int height,
                    const std::vector<uint16_t>& samples) {
  if (width < 1 || height < 1 || samples.size() != static_cast<std::size_t>(width) * height) {
    throw std::logic_error("writeGrey16Png: samples do not match the size");
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    throw std::bad_alloc();
  }
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> row(static_cast<std::size_t>(width) * 2);
  png_set_write_fn(png, &bytes, appendBytes, flushNothing);
  const Rows rows{width, height, &samples, &row};
  const bool written = encode(png, info, &rows);
  png_destroy_write_struct(&png, &info);
  if (!written) throw std::bad_alloc();  // the only error libpng reports for valid rows
  writeFileAtomically(path, bytes);
}

}  // namespace veldot::image
