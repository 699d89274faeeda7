/*
 * Decodes PNG bytes held in memory with libpng and copies the results into plain host types.
 * withLibpng owns the libpng structs and the error jump; each public function passes it a callback
 * that reads and copies. Rows and palette belong to those structs, so they must be copied before
 * the callback returns. A libpng error comes out as a std::runtime_error.
 */
#include "support/libpng_oracle.h"

#include <png.h>

#include <cstring>
#include <stdexcept>

namespace oracle {

namespace {

struct Reader {
  const std::vector<uint8_t>* bytes;
  std::size_t offset = 0;
};

void readBytes(png_structp png, png_bytep out, std::size_t count) {
  auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
  // offset never passes the size, so the subtraction cannot wrap. png_error does not return: it
  // jumps back to the setjmp in withLibpng, and nothing is copied.
  if (reader->bytes->size() - reader->offset < count) png_error(png, "short");
  std::memcpy(out, reader->bytes->data() + reader->offset, count);
  reader->offset += count;
}

// Runs read over a fresh read struct; throws when libpng fails.
template <typename Read>
void withLibpng(const std::vector<uint8_t>& bytes, Read&& read) {
  Reader reader{&bytes};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_read_fn(png, &reader, readBytes);
  bool failed = false;
  // setjmp gives 0 at first, which runs read; a libpng error returns here again with a non-zero
  // value. The jump skips destructors, so a callback must not hold an object that needs one across
  // a libpng call.
  if (setjmp(png_jmpbuf(png))) {
    failed = true;
  } else {
    read(png, info);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  // Thrown only once both structs are freed and no libpng call is on the stack.
  if (failed) throw std::runtime_error("libpng cannot read the file");
}

}  // namespace

PngHeader readPngHeader(const std::vector<uint8_t>& bytes) {
  PngHeader header;
  withLibpng(bytes, [&](png_structp png, png_infop info) {
    // Reads up to the image data and sets no transforms, so depth and colour type stay as stored.
    png_read_info(png, info);
    header.width = static_cast<int>(png_get_image_width(png, info));
    header.height = static_cast<int>(png_get_image_height(png, info));
    header.bitDepth = png_get_bit_depth(png, info);
    header.colourType = png_get_color_type(png, info);
    header.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    png_colorp palette = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &palette, &count) != 0) {
      for (int i = 0; i < count; ++i) {
        header.palette.push_back(
            veldot::host::rgb(palette[i].red, palette[i].green, palette[i].blue));
      }
    }
  });
  return header;
}

veldot::host::Image decodeRgba16(const std::vector<uint8_t>& bytes) {
  veldot::host::Image image;
  withLibpng(bytes, [&](png_structp png, png_infop info) {
    png_read_png(png, info, PNG_TRANSFORM_EXPAND_16 | PNG_TRANSFORM_GRAY_TO_RGB, nullptr);
    // Counted after the transforms: 3, or 4 when the file has alpha or tRNS.
    const int channels = png_get_channels(png, info);
    image = veldot::host::Image(static_cast<int>(png_get_image_width(png, info)),
                                static_cast<int>(png_get_image_height(png, info)));
    png_bytepp rows = png_get_rows(png, info);
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const png_bytep p = rows[y] + static_cast<std::size_t>(x) * channels * 2;
        const auto sample = [&](int c) {
          // PNG stores the high byte first: 0x12, 0x34 gives 0x1234.
          return static_cast<uint16_t>(p[2 * c] << 8 | p[2 * c + 1]);
        };
        image.at(x, y) = veldot::host::Rgba16{sample(0), sample(1), sample(2),
                                              channels == 4 ? sample(3) : uint16_t{0xFFFF}};
      }
    }
  });
  return image;
}

veldot::host::Picture decodeRgb8(const std::vector<uint8_t>& bytes) {
  veldot::host::Picture picture;
  withLibpng(bytes, [&](png_structp png, png_infop info) {
    // These leave exactly three bytes a pixel, which the x * 3 step below relies on. Stripping 16
    // bits keeps the high byte: 0x12FF becomes 0x12.
    png_read_png(png, info,
                 PNG_TRANSFORM_EXPAND | PNG_TRANSFORM_GRAY_TO_RGB | PNG_TRANSFORM_STRIP_ALPHA |
                     PNG_TRANSFORM_STRIP_16,
                 nullptr);
    picture = veldot::host::Picture(static_cast<int>(png_get_image_width(png, info)),
                                    static_cast<int>(png_get_image_height(png, info)));
    png_bytepp rows = png_get_rows(png, info);
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        const png_bytep p = rows[y] + static_cast<std::size_t>(x) * 3;
        picture.at(x, y) = veldot::host::rgb(p[0], p[1], p[2]);
      }
    }
  });
  return picture;
}

}  // namespace oracle
