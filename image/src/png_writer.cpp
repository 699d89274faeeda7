// A PNG file written chunk by chunk: the header, the palette, the image data as PieceDeflate
// compresses it (a chunk a piece), the end.
#include "png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "colour_slots.h"
#include "png_bytes.h"
#include "png_deflate.h"
#include "png_filters.h"
#include "png_layout.h"
#include "png_row_packing.h"

namespace veldot::image {

namespace {

// Writes the chunk of type (four letters) and data to sink: length, type, data, CRC.
void writeChunk(PngByteSink& sink, const char* type, const uint8_t* data, std::size_t count) {
  std::vector<uint8_t> head;
  appendBigEndian(head, static_cast<uint32_t>(count));
  head.insert(head.end(), type, type + 4);
  // The CRC covers the type and the data but not the length, so it starts four bytes into head.
  uLong crc = crc32(crc32(0L, Z_NULL, 0), head.data() + 4, 4);
  // An empty chunk comes with null data, for which zlib returns its starting value instead of crc,
  // and IEND would lose the CRC of its type; hence the test. crc32_z takes a std::size_t count
  // where crc32 takes a uInt.
  if (count > 0) crc = crc32_z(crc, data, count);
  sink.write(head.data(), head.size());
  if (count > 0) sink.write(data, count);
  std::vector<uint8_t> tail;
  appendBigEndian(tail, static_cast<uint32_t>(crc));
  sink.write(tail.data(), tail.size());
}

// Each piece of the compressed image data as an IDAT chunk of its own.
class ImageDataChunks final : public PngByteSink {
 public:
  explicit ImageDataChunks(PngByteSink& sink) : sink_(sink) {}
  // A reader joins the data of consecutive IDAT chunks into one zlib stream, so a piece may end
  // anywhere, even within a row.
  void write(const uint8_t* bytes, std::size_t count) override {
    writeChunk(sink_, "IDAT", bytes, count);
  }

 private:
  PngByteSink& sink_;
};

// PNG's codes for the colour types. kRgb leaves the switch for the last return, so there is no
// default to silence a compiler's warning about a type not handled.
uint8_t colourTypeByte(PngColourType type) {
  switch (type) {
    case PngColourType::kGrey:
      return 0;
    case PngColourType::kPalette:
      return 3;
    case PngColourType::kRgb:
      break;
  }
  return 2;
}

void writeHeader(int width, int height, const PngLayout& layout, PngByteSink& sink) {
  sink.write(kPngSignature.data(), kPngSignature.size());
  std::vector<uint8_t> header;
  appendBigEndian(header, static_cast<uint32_t>(width));
  appendBigEndian(header, static_cast<uint32_t>(height));
  // Bit depth, colour type, deflate, adaptive filtering, no interlace.
  header.insert(header.end(),
                {static_cast<uint8_t>(layout.bitDepth), colourTypeByte(layout.type), 0, 0, 0});
  writeChunk(sink, "IHDR", header.data(), header.size());
  // PLTE has to stand before the first IDAT, so it is written with the header. The entries keep
  // the order of layout.palette, since a pixel's index is its entry's position in the chunk.
  if (layout.type != PngColourType::kPalette) return;
  std::vector<uint8_t> palette;
  for (uint32_t colour : layout.palette) {
    palette.insert(palette.end(),
                   {static_cast<uint8_t>(redOf(colour)), static_cast<uint8_t>(greenOf(colour)),
                    static_cast<uint8_t>(blueOf(colour))});
  }
  writeChunk(sink, "PLTE", palette.data(), palette.size());
}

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
  // A first guess of one bit a pixel, 203,524 bytes for 1620 x 1000; the vector grows past it when
  // needed. Widening width first keeps the product out of int.
  bytes.reserve(static_cast<std::size_t>(picture.width) * picture.height / 8 + 1024);
  ByteVectorSink sink(bytes);
  PngPictureRows rows(picture);
  encodePngRows(picture.width, picture.height, encoding, rows, sink);
  return bytes;
}

constexpr int kTrialRows = 32;

// Whether adaptive filtering makes 8-bit rows smaller, judged on the trial band.
bool filtersPay(const Picture& band, const PngLayout& layout, int level) {
  // Both files have the same layout, so their headers are equally long and the sizes differ by the
  // image data alone. A tie counts as no gain.
  return encodeWith(band, PngEncoding{layout, level, true}).size() <
         encodeWith(band, PngEncoding{layout, level, false}).size();
}

}  // namespace

void encodePngRows(int width, int height, const PngEncoding& encoding, PngRowSource& rows,
                   PngByteSink& sink) {
  const PngLayout& layout = encoding.layout;
  const std::size_t pixelBytes = layout.type == PngColourType::kRgb ? 3 : 1;
  // Rounded up to whole bytes: 5 pixels of 4 bits give (20 + 7) / 8 = 3 bytes. At 8 bits
  // pixelBytes is the bytes a pixel takes; below that it is 1.
  const std::size_t rowBytes =
      (static_cast<std::size_t>(width) * pixelBytes * layout.bitDepth + 7) / 8;
  // The row after its filter's type byte: 0, no filter, unless filtered.
  std::vector<uint8_t> row(rowBytes + 1, 0);
  std::optional<PngRowFilter> filter;
  // Below 8 bits a filter compares whole neighbouring bytes, as PNG prescribes, so the distance is
  // 1 there.
  if (encoding.filter) filter.emplace(rowBytes, layout.bitDepth == 8 ? pixelBytes : 1);

  writeHeader(width, height, layout, sink);
  ImageDataChunks chunks(sink);
  // The size of the whole uncompressed stream, type bytes included, is given before the first row,
  // so exactly height rows must follow.
  PieceDeflate deflate((rowBytes + 1) * static_cast<std::size_t>(height), encoding.level, chunks,
                       encoding.pieceBytes, encoding.threads);
  ColourSlots samples;
  std::vector<uint32_t> placeSamples;
  for (int y = 0; y < height; ++y) {
    // A row that offers both forms is packed from its pixels; one that offers neither is a mistake
    // in the source, not in the input.
    const PngRowSource::Row source = rows.nextRowInAnyForm();
    if (source.pixels != nullptr) {
      packRow(source.pixels, width, layout, samples, row.data() + 1);
    } else if (source.places != nullptr) {
      packPlaces(source, width, layout, placeSamples, row.data() + 1);
    } else {
      throw std::logic_error("a row source gave no row");
    }
    // row[0] stays 0 throughout, since packing starts at row[1]; an unfiltered row therefore goes
    // out under type None.
    deflate.add(filter ? filter->filter(row.data() + 1) : row.data(), rowBytes + 1);
  }
  // Must come before IEND, so that all the compressed data is out when the closing chunk is
  // written.
  deflate.finish();
  writeChunk(sink, "IEND", nullptr, 0);
}

TrialRows pngTrialRows(int height) {
  // For height 1000 this gives rows 484 to 515, (1000 - 32) / 2 being 484; a picture of 32 rows or
  // fewer is its own band.
  const int count = std::min(height, kTrialRows);
  return TrialRows{(height - count) / 2, count};
}

PngEncoding choosePngEncoding(PngLayout layout, const Picture& trialRows,
                              const PngWriteOptions& options) {
  // Palette and sub-byte rows are never filtered: filters gain nothing on them.
  const bool deep = layout.bitDepth == 8 && layout.type != PngColourType::kPalette;
  if (!deep) {
    return PngEncoding{std::move(layout), options.compressionLevel, false, 0, options.threads};
  }
  // With tryFilters set, filterRows has no say. The trial runs both ways at deepCompressionLevel,
  // even though a picture then filtered is encoded at filteredCompressionLevel.
  const bool filter = options.tryFilters
                          ? filtersPay(trialRows, layout, options.deepCompressionLevel)
                          : options.filterRows;
  const int level = filter ? options.filteredCompressionLevel : options.deepCompressionLevel;
  // layout is moved from only here, after the trial has read it.
  return PngEncoding{std::move(layout), level, filter, 0, options.threads};
}

PngEncoding choosePngEncoding(const Picture& picture, const PngWriteOptions& options) {
  const TrialRows trial = pngTrialRows(picture.height);
  Picture band(picture.width, trial.count);
  const auto first =
      picture.pixels.begin() + static_cast<std::ptrdiff_t>(trial.first) * picture.width;
  std::copy(first, first + static_cast<std::ptrdiff_t>(band.pixels.size()), band.pixels.begin());
  // The layout comes from the whole picture, since a colour outside the band can change it; the
  // band is then tried in that same layout.
  return choosePngEncoding(choosePngLayout(picture), band, options);
}

std::vector<uint8_t> encodePng(const Picture& picture, const PngWriteOptions& options) {
  return encodeWith(picture, choosePngEncoding(picture, options));
}

}  // namespace veldot::image
