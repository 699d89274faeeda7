// The PNG writer and its choice of layout as it stood before its hot paths were reworked, kept
// verbatim (in a namespace of its own) so the golden tests can hold the present code to exactly the
// same results.
#include "reference/cli.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <new>
#include <stdexcept>
#include <string>

#include "png_layout.h"
#include "png_writer.h"

namespace reference {

using namespace veldot::host;
using namespace veldot::image;

namespace {

// Drops the top byte, so pixels that differ only there count as one colour.
constexpr uint32_t kRgbMask = 0x00FFFFFF;

// The distinct colours in ascending order, or an empty list when there are more than 256.
std::vector<uint32_t> fewColours(const Picture& picture) {
  std::vector<uint32_t> colours;
  // Tells "no pixel seen yet" apart from a last colour of 0; without it a leading black pixel
  // would be skipped as a repeat.
  bool any = false;
  uint32_t last = 0;
  for (uint32_t pixel : picture.pixels) {
    const uint32_t colour = pixel & kRgbMask;
    if (any && colour == last) continue;  // stereograms and depth maps come in runs
    any = true;
    last = colour;
    // Inserting at the lower bound keeps the list sorted and free of duplicates, which
    // pngSampleOf's binary search relies on.
    const auto place = std::lower_bound(colours.begin(), colours.end(), colour);
    if (place != colours.end() && *place == colour) continue;
    // Reached only by a 257th distinct colour, one more than an 8-bit index can name.
    if (colours.size() == 256) return {};
    colours.insert(place, colour);
  }
  return colours;
}

bool isGrey(uint32_t colour) {
  return redOf(colour) == greenOf(colour) && redOf(colour) == blueOf(colour);
}

// The least grey depth whose steps hit v: 255 / (2^depth - 1) divides it.
int greyDepthOf(uint32_t v) {
  // Tested from the shallowest depth up, because multiples of 255 also divide by 85 and 17. So 255
  // needs 1 bit, 170 needs 2, 51 needs 4 and 100 needs 8.
  if (v % 255 == 0) return 1;
  if (v % 85 == 0) return 2;
  if (v % 17 == 0) return 4;
  return 8;
}

int paletteDepthFor(std::size_t count) {
  if (count <= 2) return 1;
  if (count <= 4) return 2;
  if (count <= 16) return 4;
  return 8;
}

}  // namespace

PngLayout choosePngLayout(const Picture& picture) {
  std::vector<uint32_t> colours = fewColours(picture);
  // Empty means too many colours, or a picture without pixels; both take the default layout.
  if (colours.empty()) return PngLayout{};
  const bool grey = std::all_of(colours.begin(), colours.end(), isGrey);
  const int paletteDepth = paletteDepthFor(colours.size());
  if (grey) {
    int greyDepth = 1;
    for (uint32_t colour : colours) greyDepth = std::max(greyDepth, greyDepthOf(redOf(colour)));
    // Grey wins a tie because it needs no palette. Greys 0 and 17 need 4 bits as grey but 1 bit as
    // palette indices, so they go to the palette.
    if (greyDepth <= paletteDepth) return PngLayout{PngColourType::kGrey, greyDepth, {}};
  }
  return PngLayout{PngColourType::kPalette, paletteDepth, std::move(colours)};
}

uint32_t pngSampleOf(uint32_t colour, const PngLayout& layout) {
  colour &= kRgbMask;
  switch (layout.type) {
    case PngColourType::kGrey:
      // The divisor is the grey step of the depth: at 4 bits it is 255 / 15 = 17, so grey 51
      // becomes sample 3.
      return redOf(colour) / (255u / ((1u << layout.bitDepth) - 1));
    case PngColourType::kPalette:
      // The lower bound is the index only for a colour that is present; for another it would be
      // the insertion point, with no error.
      return static_cast<uint32_t>(
          std::lower_bound(layout.palette.begin(), layout.palette.end(), colour) -
          layout.palette.begin());
    case PngColourType::kRgb:
      break;
  }
  return colour;
}

}  // namespace reference

namespace reference {

using namespace veldot::host;
using namespace veldot::image;

namespace {

// Borrows the output vector and remembers why a write failed, which encodePng needs to choose its
// exception.
struct Sink {
  std::vector<uint8_t>* bytes;
  bool outOfMemory;
};

void onError(png_structp png, png_const_charp) {
  // libpng requires that an error handler never return; this jumps back to the setjmp in encode.
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void writeToSink(png_structp png, png_bytep data, std::size_t count) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  try {
    sink->bytes->insert(sink->bytes->end(), data, data + count);
  } catch (const std::bad_alloc&) {
    // Set before png_error, which does not return. The exception is caught here so that it does
    // not unwind through libpng's C frames.
    sink->outOfMemory = true;
    png_error(png, "out of memory");
  }
}

// Nothing to flush, as writeToSink appends straight to the vector.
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
// significant first, or three bytes per pixel for RGB.
void packRow(const Picture& picture, int y, const PngLayout& layout, uint8_t* out) {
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
  // Reads a pixel before the loop, so the picture must be at least one column wide. The cached
  // sample saves a palette search within runs of one colour.
  uint32_t lastColour = pixels[0];
  uint32_t lastSample = reference::pngSampleOf(lastColour, layout);
  unsigned accumulator = 0;
  int filled = 0;
  for (int x = 0; x < picture.width; ++x) {
    if (pixels[x] != lastColour) {
      lastColour = pixels[x];
      lastSample = reference::pngSampleOf(lastColour, layout);
    }
    // Depths 1, 2, 4 and 8 divide 8, so a byte fills exactly. At depth 2 the samples 1, 2, 3, 0
    // pack to 0x6C.
    accumulator = accumulator << depth | lastSample;
    filled += depth;
    if (filled == 8) {
      *out++ = static_cast<uint8_t>(accumulator);
      accumulator = 0;
      filled = 0;
    }
  }
  // Moves a partial last byte up to the high bits: samples 1, 0, 1 at depth 1 leave 3 bits,
  // shifted by 5 to 0xA0.
  if (filled > 0) *out = static_cast<uint8_t>(accumulator << (8 - filled));
}

// Only borrowed pointers: encodePng owns everything they refer to and keeps it alive during
// encode.
struct Encoding {
  const Picture* picture;
  const PngLayout* layout;
  const PngWriteOptions* options;
  const png_color* palette;
  uint8_t* row;
};

// Returns false when libpng reports an error through longjmp. A jump runs no destructors, so
// buffers that need freeing live in the caller.
bool encode(png_structp png, png_infop info, const Encoding* job) {
  if (setjmp(png_jmpbuf(png))) return false;
  const PngLayout& layout = *job->layout;
  png_set_IHDR(png, info, static_cast<png_uint_32>(job->picture->width),
               static_cast<png_uint_32>(job->picture->height), layout.bitDepth,
               libpngColourType(layout.type), PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (layout.type == PngColourType::kPalette) {
    // The palette has to be set before png_write_info, which writes the chunks that precede the
    // image data.
    png_set_PLTE(png, info, job->palette, static_cast<int>(layout.palette.size()));
  }
  // Palette and sub-byte rows are never filtered: filters gain nothing on them.
  const bool deep = layout.bitDepth == 8 && layout.type != PngColourType::kPalette;
  png_set_filter(png, PNG_FILTER_TYPE_BASE,
                 deep && job->options->filterRows ? PNG_ALL_FILTERS : PNG_FILTER_NONE);
  png_set_compression_level(png, job->options->compressionLevel);
  png_write_info(png, info);
  for (int y = 0; y < job->picture->height; ++y) {
    packRow(*job->picture, y, layout, job->row);
    png_write_row(png, job->row);
  }
  png_write_end(png, info);
  return true;
}

// Owns the libpng write and info structs; copying is deleted because two owners would destroy them
// twice.
class WriteStruct {
 public:
  WriteStruct() {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
  }
  WriteStruct(const WriteStruct&) = delete;
  WriteStruct& operator=(const WriteStruct&) = delete;
  // Also copes with a half-finished constructor, passing no info struct when none was made.
  ~WriteStruct() { png_destroy_write_struct(&png_, info_ != nullptr ? &info_ : nullptr); }
  // The info struct is created only after the write struct, so this one test covers both.
  bool ok() const { return info_ != nullptr; }
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

}  // namespace

std::vector<uint8_t> encodePng(const Picture& picture, const PngWriteOptions& options) {
  const PngLayout layout = reference::choosePngLayout(picture);
  std::vector<png_color> palette;
  for (uint32_t colour : layout.palette) {
    palette.push_back(png_color{static_cast<png_byte>(redOf(colour)),
                                static_cast<png_byte>(greenOf(colour)),
                                static_cast<png_byte>(blueOf(colour))});
  }
  const int samplesPerPixel = layout.type == PngColourType::kRgb ? 3 : 1;
  // Rounds the bits up to whole bytes: 10 pixels at depth 1 take (10 + 7) / 8 = 2 bytes.
  std::vector<uint8_t> row(
      (static_cast<std::size_t>(picture.width) * samplesPerPixel * layout.bitDepth + 7) / 8);
  std::vector<uint8_t> bytes;
  // Only a starting guess of a quarter of the packed size; the vector still grows as needed.
  bytes.reserve(row.size() * static_cast<std::size_t>(picture.height) / 4 + 1024);

  WriteStruct writer;
  if (!writer.ok()) throw std::bad_alloc();
  Sink sink{&bytes, false};
  png_set_write_fn(writer.png(), &sink, writeToSink, flushSink);
  const Encoding job{&picture, &layout, &options, palette.data(), row.data()};
  if (!encode(writer.png(), writer.info(), &job)) {
    // Running out of memory stays a bad_alloc; any other libpng error becomes a logic_error.
    if (sink.outOfMemory) throw std::bad_alloc();
    throw std::logic_error("libpng refused a " + std::to_string(picture.width) + "x" +
                           std::to_string(picture.height) + " picture");
  }
  return bytes;
}

}  // namespace reference
