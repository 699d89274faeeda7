/*
 * Decodes the first picture of a TIFF held in memory into 16-bit RGBA through libtiff. The
 * callbacks let libtiff read the byte buffer as if it were a file and keep its first error for the
 * message thrown. TiffFile opens the buffer; size() checks the header and fills the fields the
 * rest depends on, so decode() calls it first, then gathers strips or tiles into one contiguous
 * sample buffer and converts that to pixels. The functions at the end hand header, picture and
 * notes to the whole-file decoder as separate calls, and each of them opens the bytes anew.
 */
#include "tiff_reader.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "float_depth.h"
#include "input_failure.h"
#include "picture_size.h"
#include "whole_file_decoder.h"

namespace veldot::image {

namespace {

// The state behind libtiff's callbacks. It borrows the bytes, which must outlive the open TIFF.
// offset never exceeds size, which keeps the subtraction in readSource from wrapping; message
// stays empty until an error comes.
struct Source {
  const uint8_t* data;
  uint64_t size;
  uint64_t offset;
  char message[256];
};

tmsize_t readSource(thandle_t handle, void* out, tmsize_t count) {
  auto* source = static_cast<Source*>(handle);
  // Checked before the cast below, which would turn a negative count into a huge one.
  if (count < 0) return -1;
  // A read near the end gives what is left, and 0 at the end; libtiff sees the short count and
  // reports the error itself.
  const uint64_t given = std::min(source->size - source->offset, static_cast<uint64_t>(count));
  std::memcpy(out, source->data + source->offset, given);
  source->offset += given;
  return static_cast<tmsize_t>(given);
}

tmsize_t refuseWrite(thandle_t, void*, tmsize_t) {
  return -1;
}

toff_t seekSource(thandle_t handle, toff_t offset, int whence) {
  auto* source = static_cast<Source*>(handle);
  const uint64_t base = whence == SEEK_CUR ? source->offset : whence == SEEK_END ? source->size : 0;
  // Refuses a sum that would wrap round to a small, valid-looking position.
  if (offset > UINT64_MAX - base) return static_cast<toff_t>(-1);
  // A position past the end is held at the end, so that offset <= size still holds; the position
  // returned then differs from the one asked for.
  source->offset = std::min(base + offset, source->size);
  return source->offset;
}

// The buffer belongs to the caller, so there is nothing to release.
int closeSource(thandle_t) {
  return 0;
}

toff_t sizeOfSource(thandle_t handle) {
  return static_cast<Source*>(handle)->size;
}

// The first error libtiff reports is the one the user sees; warnings are dropped.
int onError(TIFF*, void* data, const char*, const char* format, va_list arguments) {
  auto* source = static_cast<Source*>(data);
  if (source->message[0] == '\0') {
    std::vsnprintf(source->message, sizeof source->message, format, arguments);
  }
  // A result other than 0 tells libtiff the message is dealt with, so its global handlers do not
  // print it as well.
  return 1;
}

int onWarning(TIFF*, void*, const char*, const char*, va_list) {
  return 1;
}

// libtiff's allocations for one strip or tile beyond this are refused.
constexpr tmsize_t kMaxLibraryBlock = tmsize_t{256} << 20;

class TiffFile {
 public:
  // Opens the bytes for reading; "m" turns off memory mapping, for which no callbacks are given.
  // The options can be freed whether or not the opening worked. When it fails, the constructor
  // throws and the destructor does not run, so TIFFClose never gets a null handle.
  TiffFile(const std::vector<uint8_t>& bytes, const std::string& name)
      : source_{bytes.data(), bytes.size(), 0, ""}, name_(name) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr) failInputOutput(name_ + ": out of memory");
    TIFFOpenOptionsSetErrorHandlerExtR(options, onError, &source_);
    TIFFOpenOptionsSetWarningHandlerExtR(options, onWarning, &source_);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxLibraryBlock);
    tiff_ = TIFFClientOpenExt(name.c_str(), "rm", &source_, readSource, refuseWrite, seekSource,
                              closeSource, sizeOfSource, nullptr, nullptr, options);
    TIFFOpenOptionsFree(options);
    if (tiff_ == nullptr) fail();
  }
  // libtiff holds the address of source_ inside this object, so a copy would share the handle,
  // close it twice and leave it pointing at the other object's source_.
  TiffFile(const TiffFile&) = delete;
  TiffFile& operator=(const TiffFile&) = delete;
  ~TiffFile() { TIFFClose(tiff_); }

  // The first directory's ImageDescription, where it has one.
  std::optional<std::string> description() {
    const char* text = nullptr;
    if (TIFFGetField(tiff_, TIFFTAG_IMAGEDESCRIPTION, &text) == 0 || text == nullptr) {
      return std::nullopt;
    }
    // The text belongs to libtiff and goes when the file is closed, hence the copy.
    return std::string(text);
  }

  // Reads and checks the header's fields.
  PictureSize size() {
    uint32_t width = 0, height = 0;
    uint16_t bits = 1, samples = 1, format = SAMPLEFORMAT_UINT, planar = PLANARCONFIG_CONTIG;
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    if (TIFFGetField(tiff_, TIFFTAG_IMAGEWIDTH, &width) == 0 ||
        TIFFGetField(tiff_, TIFFTAG_IMAGELENGTH, &height) == 0) {
      failInputOutput(name_ + ": corrupt TIFF: the picture has no size");
    }
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_PLANARCONFIG, &planar);
    // Without the tag the variable keeps its value from above, so the picture is taken as
    // MinIsBlack grey.
    TIFFGetField(tiff_, TIFFTAG_PHOTOMETRIC, &photometric);
    checkPictureSize(name_, width, height);
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_COMPRESSION, &compression);
    if (photometric == PHOTOMETRIC_YCBCR && compression == COMPRESSION_JPEG) {
      // This is a setting of the JPEG codec, not a field of the file. It has to be made before any
      // strip or tile is decoded, and from here on the picture counts as RGB.
      TIFFSetField(tiff_, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);  // libjpeg converts
      photometric = PHOTOMETRIC_RGB;
    }
    // Comes before the layout check, so a file that is both cut short and of an unsupported layout
    // is reported as truncated.
    checkBlocksInFile();

    const bool grey =
        photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
    const int colours = grey ? 1 : 3;
    const bool floats = format == SAMPLEFORMAT_IEEEFP && bits == 32;
    const bool integers = format == SAMPLEFORMAT_UINT && (bits == 8 || bits == 16);
    // Past this check a sample is 1, 2 or 4 whole bytes and a pixel has from colours to 8 samples,
    // which the index arithmetic below relies on. Palette pictures, and YCbCr ones not converted
    // above, end here.
    if ((!grey && photometric != PHOTOMETRIC_RGB) || (!floats && !integers) || samples < colours ||
        samples > 8) {
      failInputOutput(name_ + ": unsupported TIFF layout (" + std::to_string(samples) + " x " +
                      std::to_string(bits) + "-bit " +
                      (format == SAMPLEFORMAT_IEEEFP ? "float" : "integer") +
                      " samples, photometric " + std::to_string(photometric) +
                      "); veldot reads 8- and 16-bit integer and 32-bit float grey or RGB");
    }
    // The fields are set before decodeBytes() is called at the end, since it reads them.
    samples_ = samples;
    sampleBytes_ = bits / 8;
    width_ = width;
    height_ = height;
    colours_ = colours;
    floats_ = floats;
    grey_ = grey;
    whiteIsZero_ = photometric == PHOTOMETRIC_MINISWHITE;
    separate_ = planar == PLANARCONFIG_SEPARATE;
    return PictureSize{static_cast<int>(width), static_cast<int>(height), decodeBytes()};
  }

  Image decode(const ReadOptions& options) {
    // Called for what it sets, not for its result: the fields copied below and, for YCbCr JPEG,
    // the conversion to RGB.
    size();
    const uint32_t width = width_, height = height_;
    const int samples = samples_, colours = colours_;
    const bool grey = grey_, floats = floats_;
    const bool alpha = hasAlpha(colours);
    raw_.resize(static_cast<std::size_t>(width) * height * samples * sampleBytes_);
    if (TIFFIsTiled(tiff_) != 0) {
      readTiles(separate_);
    } else {
      readStrips(separate_);
    }

    Image image(static_cast<int>(width), static_cast<int>(height));
    if (floats) {
      std::vector<float> values(static_cast<std::size_t>(width) * height * colours);
      for (std::size_t i = 0; i < values.size(); ++i) {
        // Skips the samples after the colours, so alpha is not read from float pictures. With 4
        // samples and 3 colours, value 4 (green of pixel 1) is sample 1 * 4 + 1 = 5, at byte 20.
        // memcpy avoids reading a float through a byte pointer.
        std::memcpy(&values[i], &raw_[(i / colours * samples + i % colours) * 4], 4);
      }
      // MinIsWhite: the smaller a sample, the brighter, so the nearer. Negated, the samples read
      // as MinIsBlack ones do; a range given is in the file's own values, so it is negated too.
      std::optional<DepthRange> range = options.depthRange;
      if (whiteIsZero_) {
        for (float& value : values) value = -value;
        // range is a copy, so the caller's options stay as they were. A range of near 2 and far 10
        // becomes -2 and -10, matching a sample of 2 that is now -2.
        if (range) *range = DepthRange{-range->near, -range->far};
      }
      floatSamplesToImage(values, colours, range, image);
    } else {
      const bool whiteIsZero = whiteIsZero_;
      for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const auto level = [&](int sample) { return integerSample(i * samples + sample); };
        // Only grey pictures can be MinIsWhite, so inverting the first sample is enough: an 8-bit
        // 200 is 51400 as 16 bits and becomes 14135.
        const uint16_t r = whiteIsZero ? static_cast<uint16_t>(65535 - level(0)) : level(0);
        image.pixels[i] = grey ? Rgba16{r, r, r, 0xFFFF} : Rgba16{r, level(1), level(2), 0xFFFF};
        // Alpha follows the colours directly. Associated alpha is copied like the other kind; the
        // colours are not divided by it.
        if (alpha) image.pixels[i].a = level(colours);
      }
    }
    return image;
  }

 private:
  // What decode() holds: every sample, one block, the picture and, for floats, its colours as
  // floats; from the header alone.
  uint64_t decodeBytes() const {
    const uint64_t pixels = uint64_t{width_} * height_;
    // With separate planes a block holds one sample a pixel, otherwise all of them; the readers
    // size their blocks in the same way.
    const uint64_t pixelBytes = sampleBytes_ * (separate_ ? 1 : samples_);
    uint64_t block = 0;
    if (TIFFIsTiled(tiff_) != 0) {
      uint32_t tileWidth = 0, tileHeight = 0;
      TIFFGetField(tiff_, TIFFTAG_TILEWIDTH, &tileWidth);
      TIFFGetField(tiff_, TIFFTAG_TILELENGTH, &tileHeight);
      block = uint64_t{tileWidth} * tileHeight * pixelBytes;
    } else {
      uint32_t rowsPerStrip = height_;
      TIFFGetFieldDefaulted(tiff_, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
      // The same clamp as in readStrips. An 8-bit contiguous RGB picture 100 wide with strips of
      // 10 rows needs a block of 100 * 10 * 3 = 3000 bytes.
      block = uint64_t{width_} * std::clamp<uint32_t>(rowsPerStrip, 1, height_) * pixelBytes;
    }
    const uint64_t floats = floats_ ? pixels * colours_ * sizeof(float) : 0;
    return pixels * samples_ * sampleBytes_ + block + pixels * sizeof(Rgba16) + floats;
  }

  // Whether the sample after the colours is alpha, associated or not.
  bool hasAlpha(int colours) const {
    uint16_t count = 0;
    uint16_t* kinds = nullptr;
    // The list of kinds covers only the samples beyond the colours, so its first entry describes
    // sample number colours, the one decode() takes as alpha.
    if (samples_ <= colours || TIFFGetField(tiff_, TIFFTAG_EXTRASAMPLES, &count, &kinds) == 0 ||
        count == 0) {
      return false;
    }
    return kinds[0] == EXTRASAMPLE_ASSOCALPHA || kinds[0] == EXTRASAMPLE_UNASSALPHA;
  }

  // Every strip or tile must lie inside the file: known from the header, before decoding.
  void checkBlocksInFile() const {
    const uint32_t blocks =
        TIFFIsTiled(tiff_) != 0 ? TIFFNumberOfTiles(tiff_) : TIFFNumberOfStrips(tiff_);
    for (uint32_t block = 0; block < blocks; ++block) {
      const uint64_t offset = TIFFGetStrileOffset(tiff_, block);
      const uint64_t bytes = TIFFGetStrileByteCount(tiff_, block);
      // Written as a subtraction because offset + bytes could overflow. In a file of 1000 bytes, a
      // block of 200 at offset 900 fails, as 200 > 100.
      if (offset > source_.size || bytes > source_.size - offset) {
        failInputOutput(name_ + ": truncated TIFF: the file ends before the picture does");
      }
    }
  }

  uint16_t integerSample(std::size_t index) const {
    // 257 maps 0..255 onto the whole of 0..65535: 255 * 257 = 65535.
    if (sampleBytes_ == 1) return static_cast<uint16_t>(raw_[index] * 257u);
    uint16_t value;
    std::memcpy(&value, &raw_[index * 2], 2);  // libtiff gives samples in the host's order
    return value;
  }

  // A decoded block (a strip or tile) of blockWidth x rows pixels, holding every sample
  // (contiguous) or only sample plane, copied into raw_ at x0, y0, clipped to the picture.
  void place(const std::vector<uint8_t>& block, uint32_t blockWidth, uint32_t rows, uint32_t x0,
             uint32_t y0, int plane) {
    // A negative plane stands for a contiguous block.
    const std::size_t pixelBytes = sampleBytes_ * (plane < 0 ? samples_ : 1);
    // x0 must be less than width_, or this wraps. For a picture 100 wide and tiles of 64, the
    // second tile gives 36 columns; the rest is padding.
    const uint32_t columns = std::min(blockWidth, width_ - x0);
    for (uint32_t row = 0; row < rows && y0 + row < height_; ++row) {
      // Steps by the full block width, not by columns, because a tile's rows include their
      // padding.
      const uint8_t* in = block.data() + static_cast<std::size_t>(row) * blockWidth * pixelBytes;
      const std::size_t rowStart = (static_cast<std::size_t>(y0 + row) * width_ + x0) * samples_;
      if (plane < 0) {
        std::memcpy(&raw_[rowStart * sampleBytes_], in, columns * pixelBytes);
        continue;
      }
      for (uint32_t x = 0; x < columns; ++x) {
        // Spreads one plane into its place in the interleaved pixels: with 3 samples, plane 2 and
        // rowStart 192, x = 1 goes to sample 192 + 3 + 2 = 197.
        std::memcpy(&raw_[(rowStart + x * samples_ + plane) * sampleBytes_], in + x * pixelBytes,
                    sampleBytes_);
      }
    }
  }

  void readStrips(bool separate) {
    uint32_t rowsPerStrip = height_;
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    // libtiff's default for a missing tag is the largest 32-bit number, meaning one strip for the
    // whole picture. The clamp brings it down to the height, and the lower bound of 1 keeps the
    // loop over y moving.
    rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, height_);
    const std::size_t pixelBytes = sampleBytes_ * (separate ? 1 : samples_);
    std::vector<uint8_t> block(static_cast<std::size_t>(width_) * rowsPerStrip * pixelBytes);
    for (int plane = 0; plane < (separate ? samples_ : 1); ++plane) {
      for (uint32_t y = 0; y < height_; y += rowsPerStrip) {
        const uint32_t strip = TIFFComputeStrip(tiff_, y, static_cast<uint16_t>(plane));
        // The last strip holds just the rows left: 100 rows in strips of 32 end with one of 4, and
        // asking for 32 would look like a short read.
        const uint32_t rows = std::min(rowsPerStrip, height_ - y);
        const auto size =
            static_cast<tmsize_t>(static_cast<std::size_t>(width_) * rows * pixelBytes);
        if (TIFFReadEncodedStrip(tiff_, strip, block.data(), size) != size) fail();
        place(block, width_, rows, 0, y, separate ? plane : -1);
      }
    }
  }

  void readTiles(bool separate) {
    uint32_t tileWidth = 0, tileHeight = 0;
    TIFFGetField(tiff_, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tiff_, TIFFTAG_TILELENGTH, &tileHeight);
    // Bounds the block before it is allocated, as the sizes come from the file. Small pictures may
    // have tiles larger than themselves: for 100x100 the limit is 20000 + 1048576 pixels, so
    // 1024x1024 passes and 2048x1024 does not. A side of 0 would stop the loops below from
    // advancing.
    if (tileWidth == 0 || tileHeight == 0 || tileWidth > 65536 || tileHeight > 65536 ||
        uint64_t{tileWidth} * tileHeight > 2 * uint64_t{width_} * height_ + (1u << 20)) {
      failInputOutput(name_ + ": corrupt TIFF: tiles of " + std::to_string(tileWidth) + "x" +
                      std::to_string(tileHeight));
    }
    const std::size_t pixelBytes = sampleBytes_ * (separate ? 1 : samples_);
    std::vector<uint8_t> block(static_cast<std::size_t>(tileWidth) * tileHeight * pixelBytes);
    for (int plane = 0; plane < (separate ? samples_ : 1); ++plane) {
      for (uint32_t y = 0; y < height_; y += tileHeight) {
        for (uint32_t x = 0; x < width_; x += tileWidth) {
          const uint32_t tile = TIFFComputeTile(tiff_, x, y, 0, static_cast<uint16_t>(plane));
          // Tiles at the right and bottom edges are stored full size, unlike a last strip, so the
          // size is the same for all and place() clips them.
          const auto size = static_cast<tmsize_t>(block.size());
          if (TIFFReadEncodedTile(tiff_, tile, block.data(), size) != size) fail();
          place(block, tileWidth, tileHeight, x, y, separate ? plane : -1);
        }
      }
    }
  }

  // Turns the first libtiff error into the message thrown. The kind is told by the wording of
  // libtiff's own messages, so a change of that wording would turn "truncated" into "corrupt".
  [[noreturn]] void fail() const {
    const std::string message = source_.message;
    if (message.find("end of file") != std::string::npos ||
        message.find("Read error") != std::string::npos ||
        message.find("Cannot read") != std::string::npos ||
        message.find("Can not read TIFF directory") != std::string::npos ||
        message.find("Seek error") != std::string::npos) {
      failInputOutput(name_ + ": truncated TIFF: the file ends before the picture does");
    }
    failInputOutput(name_ + ": corrupt TIFF (" + (message.empty() ? "unreadable" : message) + ")");
  }

  Source source_;
  const std::string& name_;
  TIFF* tiff_ = nullptr;
  int samples_ = 1;
  std::size_t sampleBytes_ = 1;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  int colours_ = 1;
  bool floats_ = false;
  bool grey_ = true;
  bool whiteIsZero_ = false;
  bool separate_ = false;
  std::vector<uint8_t> raw_;  // every sample, contiguous, row-major
};

// Reads no samples: the size and the memory estimate come from the header alone.
PictureSize tiffHeader(const std::vector<uint8_t>& bytes, const std::string& name) {
  TiffFile file(bytes, name);
  return file.size();
}

std::vector<PictureNote> tiffNotes(const std::vector<uint8_t>& bytes) {
  TiffFile file(bytes, "");
  if (const std::optional<std::string> text = file.description()) {
    return {PictureNote{"ImageDescription", *text}};
  }
  return {};
}

// The functions by which the whole-file decoder reaches this format.
constexpr WholeFileFormat kTiffFile{tiffHeader, decodeTiff, tiffNotes};

}  // namespace

std::unique_ptr<PictureDecoder> openTiff(std::unique_ptr<ByteSource> source) {
  return std::make_unique<WholeFileDecoder>(std::move(source), kTiffFile);
}

// Looks for the byte order mark and, in that order, the version number: 42 for classic TIFF, 43
// for BigTIFF. The bytes 'I' 'I' 42 0 pass; 'I' 'I' 0 42 do not.
bool looksLikeTiff(std::span<const uint8_t> bytes) {
  if (bytes.size() < 4) return false;
  const bool little =
      bytes[0] == 'I' && bytes[1] == 'I' && bytes[3] == 0 && (bytes[2] == 42 || bytes[2] == 43);
  const bool big =
      bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0 && (bytes[3] == 42 || bytes[3] == 43);
  return little || big;
}

Image decodeTiff(const std::vector<uint8_t>& bytes, const std::string& name,
                 const ReadOptions& options) {
  TiffFile file(bytes, name);
  return file.decode(options);
}

}  // namespace veldot::image
