/*
 * Builds PNG files in memory from a plan of raw samples, and can swap one chunk's data in the
 * finished bytes. encodePng packs each row into the file's bit layout itself, hands all rows to
 * libpng, and collects what libpng writes through a callback into a vector. withChunkData then
 * walks the chunks of such a file and rebuilds the length and CRC around the new data.
 */
#include "support/png_fixture.h"

#include <png.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace fixture {

namespace {

void append(png_structp png, png_bytep data, std::size_t count) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}

// Nothing is buffered here, but a null flush would make libpng use its own, which takes the io
// pointer for a FILE*.
void flush(png_structp) {}

std::vector<uint8_t> packRow(const PngPlan& plan, int y) {
  const int channels = channelsOf(plan.colourType);
  const std::size_t count = static_cast<std::size_t>(plan.width) * channels;
  const uint16_t* samples = &plan.samples[static_cast<std::size_t>(y) * count];
  std::vector<uint8_t> row;
  // PNG stores 16-bit samples high byte first, whatever the machine's order.
  if (plan.bitDepth == 16) {
    for (std::size_t i = 0; i < count; ++i) {
      row.push_back(static_cast<uint8_t>(samples[i] >> 8));
      row.push_back(static_cast<uint8_t>(samples[i]));
    }
    return row;
  }
  // Rounded up to whole bytes: 5 samples of 2 bits are 10 bits and take 2 bytes. The zero fill
  // matters because samples are ORed in.
  row.assign((count * plan.bitDepth + 7) / 8, 0);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t bit = i * plan.bitDepth;
    // The leftmost sample takes the highest bits: at depth 2, sample 1 starts at bit 2 and shifts
    // left by 8 - 2 - 2 = 4. A sample of 2^bitDepth or more would spill into its neighbour.
    row[bit / 8] |= static_cast<uint8_t>(samples[i] << (8 - plan.bitDepth - bit % 8));
  }
  return row;
}

uint32_t readBigEndian(const uint8_t* bytes) {
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

void putBigEndian(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

}  // namespace

int channelsOf(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return 4;
    default:
      return 1;
  }
}

std::vector<uint8_t> encodePng(const PngPlan& plan) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) std::abort();  // a broken fixture, not a test failure
  png_set_write_fn(png, &out, append, flush);
  png_set_IHDR(png, info, plan.width, plan.height, plan.bitDepth, plan.colourType,
               plan.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  for (std::size_t i = 0; i + 2 < plan.paletteRgb.size(); i += 3) {
    palette.push_back({plan.paletteRgb[i], plan.paletteRgb[i + 1], plan.paletteRgb[i + 2]});
  }
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (!plan.paletteAlpha.empty()) {
    png_set_tRNS(png, info, plan.paletteAlpha.data(), static_cast<int>(plan.paletteAlpha.size()),
                 nullptr);
  }
  if (!plan.transparent.empty()) {
    png_color_16 colour{};
    colour.gray = plan.transparent[0];
    if (plan.transparent.size() == 3) {
      colour.red = plan.transparent[0];
      colour.green = plan.transparent[1];
      colour.blue = plan.transparent[2];
    }
    png_set_tRNS(png, info, nullptr, 0, &colour);
  }
  // Writes the chunks ahead of the image data, so palette and transparency must be set by now.
  png_write_info(png, info);
  std::vector<std::vector<uint8_t>> rows;
  std::vector<png_bytep> pointers;
  for (int y = 0; y < plan.height; ++y) rows.push_back(packRow(plan, y));
  for (auto& row : rows) pointers.push_back(row.data());
  // Takes the whole picture at once, since Adam7 goes over the rows in several passes.
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<uint8_t> withChunkData(const std::vector<uint8_t>& png, const char* type,
                                   const std::vector<uint8_t>& data) {
  // Chunks start after the 8-byte signature; each is length, type, data and CRC, 12 bytes besides
  // the data.
  std::size_t at = 8;
  while (at + 12 <= png.size()) {
    const uint32_t length = readBigEndian(&png[at]);
    if (std::memcmp(&png[at + 4], type, 4) == 0) {
      std::vector<uint8_t> out(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(at));
      putBigEndian(out, static_cast<uint32_t>(data.size()));
      const std::size_t typeAt = out.size();
      out.insert(out.end(), type, type + 4);
      out.insert(out.end(), data.begin(), data.end());
      // The CRC covers type and data but not the length, hence the start at typeAt.
      putBigEndian(
          out, static_cast<uint32_t>(crc32(0, &out[typeAt], static_cast<uInt>(4 + data.size()))));
      out.insert(out.end(), png.begin() + static_cast<std::ptrdiff_t>(at + 12 + length), png.end());
      return out;
    }
    at += 12 + length;
  }
  throw std::logic_error("no such chunk");
}

}  // namespace fixture
