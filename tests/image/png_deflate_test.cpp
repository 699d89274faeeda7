// Image data compressed in pieces on several threads: libpng decodes every layout back to the
// picture however the pieces fall (mid-row, on a row's end, smaller than the window), the bytes
// are the same for every thread count, each piece is primed with the data before it, and a sink
// or row source that fails mid-way leaves no thread behind. Also run under ThreadSanitizer.
#include <gtest/gtest.h>
#include <zlib.h>

#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "png_layout.h"
#include "png_writer.h"
#include "support/colour_lists.h"
#include "support/libpng_oracle.h"

namespace {

using png_test::greys;
using png_test::reds;
using veldot::host::Picture;
using veldot::host::rgb;
using veldot::image::PngEncoding;

class ByteSink final : public veldot::image::PngByteSink {
 public:
  void write(const uint8_t* data, std::size_t count) override {
    bytes.insert(bytes.end(), data, data + count);
  }
  std::vector<uint8_t> bytes;
};

// width x height pixels from colours, in runs of a few pixels.
Picture drawn(int width, int height, const std::vector<uint32_t>& colours, uint32_t seed) {
  std::mt19937 random(seed);
  Picture picture(width, height);
  uint32_t colour = colours[0];
  for (uint32_t& pixel : picture.pixels) {
    if (random() % 4 == 0) colour = colours[random() % colours.size()];
    pixel = colour;
  }
  return picture;
}

std::vector<uint8_t> encoded(const Picture& picture, PngEncoding encoding) {
  ByteSink sink;
  veldot::image::PngPictureRows rows(picture);
  veldot::image::encodePngRows(picture.width, picture.height, encoding, rows, sink);
  return sink.bytes;
}

PngEncoding inPieces(const Picture& picture, std::size_t pieceBytes, int threads,
                     bool filter = false) {
  return PngEncoding{veldot::image::choosePngLayout(picture), 4, filter, pieceBytes, threads};
}

// How many bytes zlib inflates from the start of a stream, which may stop short of its end.
std::size_t inflatedPrefix(const std::vector<uint8_t>& stream) {
  z_stream inflater{};
  if (inflateInit(&inflater) != Z_OK) throw std::bad_alloc();
  std::vector<uint8_t> out(std::size_t{1} << 16);
  inflater.next_in = const_cast<uint8_t*>(stream.data());
  inflater.avail_in = static_cast<uInt>(stream.size());
  std::size_t total = 0;
  for (;;) {
    inflater.next_out = out.data();
    inflater.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&inflater, Z_SYNC_FLUSH);
    total += out.size() - inflater.avail_out;
    if (result != Z_OK || (inflater.avail_in == 0 && inflater.avail_out > 0)) break;
  }
  inflateEnd(&inflater);
  return total;
}

// The sizes of the file's IDAT chunks, in order.
std::vector<std::size_t> imageDataChunks(const std::vector<uint8_t>& png) {
  std::vector<std::size_t> sizes;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::size_t length = std::size_t{png[at]} << 24 | std::size_t{png[at + 1]} << 16 |
                               std::size_t{png[at + 2]} << 8 | png[at + 3];
    if (std::string(png.begin() + static_cast<std::ptrdiff_t>(at) + 4,
                    png.begin() + static_cast<std::ptrdiff_t>(at) + 8) == "IDAT") {
      sizes.push_back(length);
    }
    at += 12 + length;
  }
  return sizes;
}

// The bytes of input each IDAT chunk (a piece each) holds: each piece ends on a byte
// boundary, so the stream up to a chunk's end inflates to the data of the pieces so far.
std::vector<std::size_t> pieceInputs(const std::vector<uint8_t>& png) {
  std::vector<uint8_t> stream;
  std::vector<std::size_t> inputs;
  std::size_t inflatedBefore = 0;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::size_t length = std::size_t{png[at]} << 24 | std::size_t{png[at + 1]} << 16 |
                               std::size_t{png[at + 2]} << 8 | png[at + 3];
    if (std::string(png.begin() + static_cast<std::ptrdiff_t>(at) + 4,
                    png.begin() + static_cast<std::ptrdiff_t>(at) + 8) == "IDAT") {
      stream.insert(stream.end(), png.begin() + static_cast<std::ptrdiff_t>(at) + 8,
                    png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
      const std::size_t inflated = inflatedPrefix(stream);
      inputs.push_back(inflated - inflatedBefore);
      inflatedBefore = inflated;
    }
    at += 12 + length;
  }
  return inputs;
}

std::size_t filteredBytes(const Picture& picture) {
  const veldot::image::PngLayout layout = veldot::image::choosePngLayout(picture);
  const std::size_t samples = layout.type == veldot::image::PngColourType::kRgb ? 3 : 1;
  return (1 + (samples * picture.width * layout.bitDepth + 7) / 8) * picture.height;
}

struct LayoutCase {
  const char* name;
  std::vector<uint32_t> colours;
  bool filter;
};

TEST(PngPieces, EveryLayoutDecodesUnchangedFromManyPiecesOnAnyThreadCount) {
  const LayoutCase cases[] = {
      {"1-bit grey", {rgb(0, 0, 0), rgb(255, 255, 255)}, false},
      {"2-bit grey", greys(4, 85), false},
      {"4-bit grey", greys(16, 17), false},
      {"8-bit grey", greys(200, 1), false},
      {"8-bit grey, filtered", greys(200, 1), true},
      {"1-bit palette", {rgb(255, 0, 0), rgb(0, 0, 255)}, false},
      {"2-bit palette", reds(3), false},
      {"4-bit palette", reds(16), false},
      {"8-bit palette", reds(256), false},
      {"RGB", reds(300), false},
      {"RGB, filtered", reds(300), true},
  };
  uint32_t seed = 0;
  for (const LayoutCase& c : cases) {
    // 203 wide: rows that end mid-byte at every depth below 8, and pieces of 1000 bytes that
    // end mid-row, and far smaller than the 32 KiB window their dictionaries come from.
    const Picture picture = drawn(203, 90, c.colours, ++seed);
    const std::vector<uint8_t> serial = encoded(picture, inPieces(picture, 1000, 1, c.filter));
    EXPECT_EQ(imageDataChunks(serial).size(), (filteredBytes(picture) + 999) / 1000) << c.name;
    EXPECT_EQ(oracle::decodeRgb8(serial).pixels, picture.pixels) << c.name;
    for (int threads : {2, 3, 16}) {
      EXPECT_EQ(encoded(picture, inPieces(picture, 1000, threads, c.filter)), serial)
          << c.name << ", " << threads << " threads";
    }
  }
}

// Pieces that end exactly where rows end, the last one full too; and a single byte each.
TEST(PngPieces, PiecesOnRowEndsAndOfOneByteDecodeUnchanged) {
  const Picture picture = drawn(396, 40, reds(16), 7);  // 199 bytes a row with its filter byte
  ASSERT_EQ(filteredBytes(picture), 199u * 40);
  for (std::size_t pieceBytes : {std::size_t{199}, std::size_t{199} * 8, std::size_t{1}}) {
    const std::vector<uint8_t> file = encoded(picture, inPieces(picture, pieceBytes, 4));
    EXPECT_EQ(imageDataChunks(file).size(), filteredBytes(picture) / pieceBytes) << pieceBytes;
    EXPECT_EQ(oracle::decodeRgb8(file).pixels, picture.pixels) << pieceBytes;
    EXPECT_EQ(encoded(picture, inPieces(picture, pieceBytes, 1)), file) << pieceBytes;
  }
}

// A picture beyond one largest piece, encoded whole as the command encodes it: several pieces,
// the same bytes as on one thread, decoded unchanged.
TEST(PngPieces, APictureOfSeveralDefaultPiecesIsTheSameOnOneThread) {
  const Picture picture = drawn(1001, 700, greys(16, 17), 3);  // 351,400 bytes
  const std::vector<uint8_t> file = veldot::image::encodePng(picture);
  EXPECT_GT(imageDataChunks(file).size(), 4u);
  EXPECT_EQ(file, encoded(picture, inPieces(picture, 0, 1)));
  EXPECT_EQ(oracle::decodeRgb8(file).pixels, picture.pixels);
}

// Cut as its size calls for, a stream of any size is shared among threads in pieces no larger
// than the largest, the last one short, and the bytes are the same on any thread count. The
// input sizes are rebuilt from the pieces' output by inflating each prefix of the stream.
TEST(PngPieces, TheCutFromTheStreamsSizeEndsShortAndIsTheSameOnAnyThreadCount) {
  struct Case {
    int width;
    int height;
  };
  // 1-bit rows, filter bytes included: streams of 20 KB and of one 30 KB row (two pieces at
  // most), 2 MB (largest pieces, then the taper) and 204 KB (about an eighth each).
  const Case cases[] = {{1624, 100}, {16000, 1000}, {240000, 1}, {1624, 1000}};
  uint32_t seed = 20;
  for (const Case& c : cases) {
    const Picture picture = drawn(c.width, c.height, {rgb(0, 0, 0), rgb(255, 255, 255)}, ++seed);
    const std::vector<uint8_t> file = encoded(picture, inPieces(picture, 0, 1));
    EXPECT_EQ(oracle::decodeRgb8(file).pixels, picture.pixels) << c.width << "x" << c.height;
    for (int threads : {2, 4}) {
      EXPECT_EQ(encoded(picture, inPieces(picture, 0, threads)), file)
          << c.width << "x" << c.height << ", " << threads << " threads";
    }
    const std::vector<std::size_t> inputs = pieceInputs(file);
    std::size_t total = 0;
    for (std::size_t bytes : inputs) {
      EXPECT_LE(bytes, veldot::image::kPngDeflatePieceBytes) << c.width << "x" << c.height;
      total += bytes;
    }
    EXPECT_EQ(total, filteredBytes(picture));
    EXPECT_LE(inputs.back(), std::size_t{16} << 10) << c.width << "x" << c.height;
    if (total >= std::size_t{64} << 10) {
      EXPECT_GE(inputs.size(), 8u) << c.width << "x" << c.height;
    }
  }
}

// Rows that repeat the first: primed with what came before, every piece after the first is a
// few bytes of back-references; unprimed, each would spell its first row out again.
TEST(PngPieces, EachPieceFindsItsMatchesInTheDataBeforeIt) {
  Picture picture = drawn(1600, 200, reds(200), 9);  // 1,601 bytes a row
  for (int y = 1; y < picture.height; ++y) {
    std::copy(picture.pixels.begin(), picture.pixels.begin() + picture.width,
              picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * picture.width);
  }
  const std::vector<std::size_t> chunks =
      imageDataChunks(encoded(picture, inPieces(picture, 4000, 4)));
  ASSERT_GT(chunks.size(), 50u);
  for (std::size_t i = 1; i + 1 < chunks.size(); ++i) EXPECT_LT(chunks[i], 100u) << i;
}

// Throws once it has been given limit writes.
class FailingSink final : public veldot::image::PngByteSink {
 public:
  explicit FailingSink(int limit) : limit_(limit) {}
  void write(const uint8_t*, std::size_t) override {
    if (++writes_ > limit_) throw std::runtime_error("sink full");
  }

 private:
  int limit_;
  int writes_ = 0;
};

// Throws at row failAt.
class FailingRows final : public veldot::image::PngRowSource {
 public:
  FailingRows(const Picture& picture, int failAt) : picture_(picture), failAt_(failAt) {}
  const uint32_t* nextRow() override {
    if (next_ == failAt_) throw std::runtime_error("no more rows");
    return &picture_.pixels[static_cast<std::size_t>(next_++) * picture_.width];
  }

 private:
  const Picture& picture_;
  int failAt_;
  int next_ = 0;
};

TEST(PngPieces, AFailingSinkOrRowSourceIsPassedOnWithTheThreadsStopped) {
  const Picture picture = drawn(300, 400, reds(300), 5);  // 361,200 bytes
  const PngEncoding encoding = inPieces(picture, 2000, 8);
  for (int limit : {0, 10, 60}) {
    FailingSink sink(limit);
    veldot::image::PngPictureRows rows(picture);
    EXPECT_THROW(veldot::image::encodePngRows(picture.width, picture.height, encoding, rows, sink),
                 std::runtime_error)
        << limit;
  }
  for (int failAt : {0, 100, 399}) {
    ByteSink sink;
    FailingRows rows(picture, failAt);
    EXPECT_THROW(veldot::image::encodePngRows(picture.width, picture.height, encoding, rows, sink),
                 std::runtime_error)
        << failAt;
  }
}

}  // namespace
