// libpng reports errors by longjmp: the function that arms setjmp allocates nothing and changes
// no C++ object of its own frame afterwards, and the output callback turns a failed allocation
// into a libpng error instead of throwing through libpng's frames.
#include "png_writer.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <new>
#include <stdexcept>
#include <string>

#include "colour_slots.h"
#include "png_layout.h"

namespace veldot::image {

namespace {

struct Sink {
  std::vector<uint8_t>* bytes;
  bool outOfMemory;
};

void onError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void writeToSink(png_structp png, png_bytep data, std::size_t count) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  try {
    sink->bytes->insert(sink->bytes->end(), data, data + count);
  } catch (const std::bad_alloc&) {
    sink->outOfMemory = true;
    png_error(png, "out of memory");
  }
}

void flushSink(png_structp) {}

int libpngColourType(PngColourType type) {
  switch (type) {
    case PngColourType::kGrey:
      return PNG_COLOR_TYPE_GRAY;
    case PngColourType::kPalette:
      return PNG_COLOR_TYPE_PALETTE;
    case PngColourType::kRgb:
      break;
  }
  return PNG_COLOR_TYPE_RGB;
}

// Packs row y of picture into out as the layout stores it: samples of bitDepth bits, most
// significant first, or three bytes per pixel for RGB. samples keeps the samples of the colours
// met so far.
void packRow(const Picture& picture, int y, const PngLayout& layout, ColourSlots& samples,
             uint8_t* out) {
  const uint32_t* pixels = &picture.pixels[static_cast<std::size_t>(y) * picture.width];
  if (layout.type == PngColourType::kRgb) {
    for (int x = 0; x < picture.width; ++x) {
      *out++ = static_cast<uint8_t>(redOf(pixels[x]));
      *out++ = static_cast<uint8_t>(greenOf(pixels[x]));
      *out++ = static_cast<uint8_t>(blueOf(pixels[x]));
    }
    return;
  }
  const int depth = layout.bitDepth;
  unsigned accumulator = 0;
  int filled = 0;
  for (int x = 0; x < picture.width; ++x) {
    const uint32_t colour = pixels[x] & 0x00FFFFFFu;
    ColourSlots::Slot& slot = samples[colour];
    if (slot.colour != colour) slot = ColourSlots::Slot{colour, pngSampleOf(colour, layout)};
    accumulator = accumulator << depth | slot.value;
    filled += depth;
    if (filled == 8) {
      *out++ = static_cast<uint8_t>(accumulator);
      accumulator = 0;
      filled = 0;
    }
  }
  if (filled > 0) *out = static_cast<uint8_t>(accumulator << (8 - filled));
}

struct Encoding {
  const Picture* picture;
  const PngLayout* layout;
  int level;
  bool filter;
  const png_color* palette;
  uint8_t* row;
  ColourSlots* samples;
};

bool encode(png_structp png, png_infop info, const Encoding* job) {
  if (setjmp(png_jmpbuf(png))) return false;
  const PngLayout& layout = *job->layout;
  png_set_IHDR(png, info, static_cast<png_uint_32>(job->picture->width),
               static_cast<png_uint_32>(job->picture->height), layout.bitDepth,
               libpngColourType(layout.type), PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (layout.type == PngColourType::kPalette) {
    png_set_PLTE(png, info, job->palette, static_cast<int>(layout.palette.size()));
  }
  png_set_filter(png, PNG_FILTER_TYPE_BASE, job->filter ? PNG_ALL_FILTERS : PNG_FILTER_NONE);
  png_set_compression_level(png, job->level);
  png_write_info(png, info);
  for (int y = 0; y < job->picture->height; ++y) {
    packRow(*job->picture, y, layout, *job->samples, job->row);
    png_write_row(png, job->row);
  }
  png_write_end(png, info);
  return true;
}

class WriteStruct {
 public:
  WriteStruct() {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
  }
  WriteStruct(const WriteStruct&) = delete;
  WriteStruct& operator=(const WriteStruct&) = delete;
  ~WriteStruct() { png_destroy_write_struct(&png_, info_ != nullptr ? &info_ : nullptr); }
  bool ok() const { return info_ != nullptr; }
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

}  // namespace

namespace {

// The file for picture in layout, at zlib level with or without adaptive row filters.
std::vector<uint8_t> encodeWith(const Picture& picture, const PngLayout& layout, int level,
                                bool filter) {
  std::vector<png_color> palette;
  for (uint32_t colour : layout.palette) {
    palette.push_back(png_color{static_cast<png_byte>(redOf(colour)),
                                static_cast<png_byte>(greenOf(colour)),
                                static_cast<png_byte>(blueOf(colour))});
  }
  const int samplesPerPixel = layout.type == PngColourType::kRgb ? 3 : 1;
  std::vector<uint8_t> row(
      (static_cast<std::size_t>(picture.width) * samplesPerPixel * layout.bitDepth + 7) / 8);
  std::vector<uint8_t> bytes;
  bytes.reserve(row.size() * static_cast<std::size_t>(picture.height) / 4 + 1024);

  WriteStruct writer;
  if (!writer.ok()) throw std::bad_alloc();
  Sink sink{&bytes, false};
  png_set_write_fn(writer.png(), &sink, writeToSink, flushSink);
  ColourSlots samples;
  const Encoding job{&picture, &layout, level, filter, palette.data(), row.data(), &samples};
  if (!encode(writer.png(), writer.info(), &job)) {
    if (sink.outOfMemory) throw std::bad_alloc();
    throw std::logic_error("libpng refused a " + std::to_string(picture.width) + "x" +
                           std::to_string(picture.height) + " picture");
  }
  return bytes;
}

constexpr int kTrialRows = 32;

// Whether adaptive filtering makes 8-bit rows smaller, judged on a band of rows from the middle
// of the picture (its top may be a band of guide dots).
bool filtersPay(const Picture& picture, const PngLayout& layout, int level) {
  const int rows = std::min(picture.height, kTrialRows);
  Picture band(picture.width, rows);
  const auto first = picture.pixels.begin() +
                     static_cast<std::ptrdiff_t>((picture.height - rows) / 2) * picture.width;
  std::copy(first, first + static_cast<std::ptrdiff_t>(band.pixels.size()), band.pixels.begin());
  return encodeWith(band, layout, level, true).size() <
         encodeWith(band, layout, level, false).size();
}

}  // namespace

std::vector<uint8_t> encodePng(const Picture& picture, const PngWriteOptions& options) {
  const PngLayout layout = choosePngLayout(picture);
  // Palette and sub-byte rows are never filtered: filters gain nothing on them.
  const bool deep = layout.bitDepth == 8 && layout.type != PngColourType::kPalette;
  if (!deep) return encodeWith(picture, layout, options.compressionLevel, false);
  const bool filter = options.tryFilters ? filtersPay(picture, layout, options.deepCompressionLevel)
                                         : options.filterRows;
  return encodeWith(picture, layout,
                    filter ? options.filteredCompressionLevel : options.deepCompressionLevel,
                    filter);
}

}  // namespace veldot::image
