// libpng reports errors by longjmp: the function that arms setjmp allocates nothing and changes
// no C++ object of its own frame afterwards, and whatever the output callback or the row source
// throws is caught and carried across libpng's frames as a libpng error, then thrown again.
#include "png_writer.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>

#include "colour_slots.h"
#include "png_layout.h"

namespace veldot::image {

namespace {

// What libpng's callbacks and the encoding loop share: the first failure of the sink or of the row
// source, carried across libpng's frames and thrown again once they are left.
struct Failure {
  std::exception_ptr thrown;
};

struct Output {
  PngByteSink* sink;
  Failure* failure;
};

void onError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void writeToSink(png_structp png, png_bytep data, std::size_t count) {
  auto* output = static_cast<Output*>(png_get_io_ptr(png));
  bool failed = false;
  try {
    output->sink->write(data, count);
  } catch (...) {
    output->failure->thrown = std::current_exception();
    failed = true;
  }
  // Only once the handler is left: jumping out of it would never release what it caught.
  if (failed) png_error(png, "output failed");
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

// Packs a row of width pixels into out as the layout stores it: samples of bitDepth bits, most
// significant first, or three bytes per pixel for RGB. samples keeps the samples of the colours
// met so far.
void packRow(const uint32_t* pixels, int width, const PngLayout& layout, ColourSlots& samples,
             uint8_t* out) {
  if (layout.type == PngColourType::kRgb) {
    for (int x = 0; x < width; ++x) {
      *out++ = static_cast<uint8_t>(redOf(pixels[x]));
      *out++ = static_cast<uint8_t>(greenOf(pixels[x]));
      *out++ = static_cast<uint8_t>(blueOf(pixels[x]));
    }
    return;
  }
  const int depth = layout.bitDepth;
  unsigned accumulator = 0;
  int filled = 0;
  for (int x = 0; x < width; ++x) {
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
  int width;
  int height;
  const PngEncoding* settings;
  const png_color* palette;
  PngRowSource* rows;
  uint8_t* row;
  ColourSlots* samples;
  std::vector<uint32_t>* placeSamples;
  Failure* failure;
};

// Packs a row given as places in a table of colours, as packRow packs pixels. samples holds the
// samples of the table's entries met so far.
void packPlaces(const PngRowSource::Row& source, int width, const PngLayout& layout,
                std::vector<uint32_t>& samples, uint8_t* out) {
  for (std::size_t i = samples.size(); i < source.colourCount; ++i) {
    samples.push_back(pngSampleOf(source.colours[i], layout));
  }
  const uint8_t* places = source.places;
  if (layout.type == PngColourType::kRgb) {
    for (int x = 0; x < width; ++x) {
      const uint32_t colour = source.colours[places[x]];
      *out++ = static_cast<uint8_t>(redOf(colour));
      *out++ = static_cast<uint8_t>(greenOf(colour));
      *out++ = static_cast<uint8_t>(blueOf(colour));
    }
    return;
  }
  const int depth = layout.bitDepth;
  const int perByte = 8 / depth;
  int x = 0;
  for (; x + perByte <= width; x += perByte) {
    unsigned byte = 0;
    for (int i = 0; i < perByte; ++i) byte = byte << depth | samples[places[x + i]];
    *out++ = static_cast<uint8_t>(byte);
  }
  if (x < width) {
    unsigned byte = 0;
    int filled = 0;
    for (; x < width; ++x, filled += depth) byte = byte << depth | samples[places[x]];
    *out = static_cast<uint8_t>(byte << (8 - filled));
  }
}

// The next row from the source, or one with neither form when it threw (kept in failure).
PngRowSource::Row fetchRow(const Encoding* job) {
  try {
    return job->rows->nextRowInAnyForm();
  } catch (...) {
    job->failure->thrown = std::current_exception();
    return PngRowSource::Row{};
  }
}

bool encode(png_structp png, png_infop info, const Encoding* job) {
  if (setjmp(png_jmpbuf(png))) return false;
  const PngLayout& layout = job->settings->layout;
  png_set_IHDR(png, info, static_cast<png_uint_32>(job->width),
               static_cast<png_uint_32>(job->height), layout.bitDepth,
               libpngColourType(layout.type), PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (layout.type == PngColourType::kPalette) {
    png_set_PLTE(png, info, job->palette, static_cast<int>(layout.palette.size()));
  }
  png_set_filter(png, PNG_FILTER_TYPE_BASE,
                 job->settings->filter ? PNG_ALL_FILTERS : PNG_FILTER_NONE);
  png_set_compression_level(png, job->settings->level);
  png_write_info(png, info);
  for (int y = 0; y < job->height; ++y) {
    const PngRowSource::Row row = fetchRow(job);
    if (row.pixels != nullptr) {
      packRow(row.pixels, job->width, layout, *job->samples, job->row);
    } else if (row.places != nullptr) {
      packPlaces(row, job->width, layout, *job->placeSamples, job->row);
    } else {
      png_error(png, "no row");
    }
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

// Bytes gathered in memory.
class ByteVectorSink final : public PngByteSink {
 public:
  explicit ByteVectorSink(std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  void write(const uint8_t* bytes, std::size_t count) override {
    bytes_.insert(bytes_.end(), bytes, bytes + count);
  }

 private:
  std::vector<uint8_t>& bytes_;
};

std::vector<uint8_t> encodeWith(const Picture& picture, const PngEncoding& encoding) {
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(picture.width) * picture.height / 8 + 1024);
  ByteVectorSink sink(bytes);
  PngPictureRows rows(picture);
  encodePngRows(picture.width, picture.height, encoding, rows, sink);
  return bytes;
}

constexpr int kTrialRows = 32;

// Whether adaptive filtering makes 8-bit rows smaller, judged on the trial band.
bool filtersPay(const Picture& band, const PngLayout& layout, int level) {
  return encodeWith(band, PngEncoding{layout, level, true}).size() <
         encodeWith(band, PngEncoding{layout, level, false}).size();
}

}  // namespace

void encodePngRows(int width, int height, const PngEncoding& encoding, PngRowSource& rows,
                   PngByteSink& sink) {
  const PngLayout& layout = encoding.layout;
  std::vector<png_color> palette;
  for (uint32_t colour : layout.palette) {
    palette.push_back(png_color{static_cast<png_byte>(redOf(colour)),
                                static_cast<png_byte>(greenOf(colour)),
                                static_cast<png_byte>(blueOf(colour))});
  }
  const int samplesPerPixel = layout.type == PngColourType::kRgb ? 3 : 1;
  std::vector<uint8_t> row(
      (static_cast<std::size_t>(width) * samplesPerPixel * layout.bitDepth + 7) / 8);

  WriteStruct writer;
  if (!writer.ok()) throw std::bad_alloc();
  Failure failure;
  Output output{&sink, &failure};
  png_set_write_fn(writer.png(), &output, writeToSink, flushSink);
  ColourSlots samples;
  std::vector<uint32_t> placeSamples;
  const Encoding job{width,      height,   &encoding,     palette.data(), &rows,
                     row.data(), &samples, &placeSamples, &failure};
  if (!encode(writer.png(), writer.info(), &job)) {
    if (failure.thrown) std::rethrow_exception(failure.thrown);
    throw std::logic_error("libpng refused a " + std::to_string(width) + "x" +
                           std::to_string(height) + " picture");
  }
}

TrialRows pngTrialRows(int height) {
  const int count = std::min(height, kTrialRows);
  return TrialRows{(height - count) / 2, count};
}

PngEncoding choosePngEncoding(PngLayout layout, const Picture& trialRows,
                              const PngWriteOptions& options) {
  // Palette and sub-byte rows are never filtered: filters gain nothing on them.
  const bool deep = layout.bitDepth == 8 && layout.type != PngColourType::kPalette;
  if (!deep) return PngEncoding{std::move(layout), options.compressionLevel, false};
  const bool filter = options.tryFilters
                          ? filtersPay(trialRows, layout, options.deepCompressionLevel)
                          : options.filterRows;
  const int level = filter ? options.filteredCompressionLevel : options.deepCompressionLevel;
  return PngEncoding{std::move(layout), level, filter};
}

PngEncoding choosePngEncoding(const Picture& picture, const PngWriteOptions& options) {
  const TrialRows trial = pngTrialRows(picture.height);
  Picture band(picture.width, trial.count);
  const auto first =
      picture.pixels.begin() + static_cast<std::ptrdiff_t>(trial.first) * picture.width;
  std::copy(first, first + static_cast<std::ptrdiff_t>(band.pixels.size()), band.pixels.begin());
  return choosePngEncoding(choosePngLayout(picture), band, options);
}

std::vector<uint8_t> encodePng(const Picture& picture, const PngWriteOptions& options) {
  return encodeWith(picture, choosePngEncoding(picture, options));
}

}  // namespace veldot::image
