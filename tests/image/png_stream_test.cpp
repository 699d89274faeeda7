// Rows encoded as they come, kept in memory or in a temporary file, give the very bytes of the
// whole picture's encoding, however the encoding thread's guesses of the layout turn out, and
// whether it holds its bytes until the end or must wait for the sink on the way. Also run under
// ThreadSanitizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "png_stream.h"
#include "png_writer.h"

namespace {

using veldot::host::Picture;

class ByteSink final : public veldot::image::PngByteSink {
 public:
  void write(const uint8_t* data, std::size_t count) override {
    bytes.insert(bytes.end(), data, data + count);
  }
  std::vector<uint8_t> bytes;
};

struct Streamed {
  std::vector<uint8_t> bytes;
  bool spilled = false;
  int encodings = 0;
};

Streamed streamed(const Picture& picture, std::size_t memoryLimit, std::size_t heldLimit,
                  int band) {
  veldot::image::PngStream stream(memoryLimit, {}, heldLimit);
  stream.begin(picture.width, picture.height);
  for (int y = 0; y < picture.height; y += band) {
    stream.write(&picture.pixels[static_cast<std::size_t>(y) * picture.width],
                 std::min(band, picture.height - y));
  }
  ByteSink sink;
  stream.finish(sink);
  return Streamed{sink.bytes, stream.spilled(), stream.encodingsStarted()};
}

// width x height pixels drawn from colourCount colours in short runs; from row newFrom on, the
// colours are others again, so the picture has more colours than its first rows show.
Picture drawn(int width, int height, uint32_t colourCount, int newFrom, uint32_t seed) {
  std::mt19937 random(seed);
  Picture picture(width, height);
  for (int y = 0; y < height; ++y) {
    const uint32_t base = y >= newFrom ? 0x800000u : 0;
    for (int x = 0; x < width; ++x) {
      const uint32_t colour = base + (random() % colourCount) * 0x010203u;
      picture.at(x, y) = (x > 0 && random() % 3 == 0 ? picture.at(x - 1, y) : colour) |
                         (random() % 7 == 0 ? 0x3C000000u : 0);
    }
  }
  return picture;
}

TEST(PngStream, WritesTheBytesOfTheWholePictureInMemoryAndSpilled) {
  struct Case {
    const char* name;
    int width, height;
    uint32_t colours;
    int newFrom;
  };
  const Case cases[] = {
      {"black and white", 37, 50, 2, 1 << 30},
      {"sixteen colours", 9, 33, 16, 1 << 30},
      {"two hundred colours", 64, 40, 200, 1 << 30},
      {"many colours", 50, 70, 4000, 1 << 30},
      {"one row", 100, 1, 3, 1 << 30},
      {"a short picture", 20, 31, 5, 1 << 30},
      {"200 colours, then 200 others", 40, 80, 200, 60},  // spilled rows of one byte, then three
      {"2 colours, then 2 others", 40, 80, 2, 41},        // a palette of four after all
      {"2 colours, then 2 others in the last row", 40, 80, 2, 79},
      {"many colours from the trial rows on", 40, 90, 200, 30},  // 8-bit rows after all
  };
  uint32_t seed = 0;
  for (const Case& c : cases) {
    const Picture picture = drawn(c.width, c.height, c.colours, c.newFrom, ++seed);
    const std::vector<uint8_t> whole = veldot::image::encodePng(picture);
    for (std::size_t limit : {veldot::image::PngStream::kDefaultMemoryLimit, std::size_t{0}}) {
      for (std::size_t held : {veldot::image::PngStream::kDefaultHeldLimit, std::size_t{0}}) {
        for (int band : {1, 7, c.height}) {
          const Streamed result = streamed(picture, limit, held, band);
          EXPECT_EQ(result.bytes, whole)
              << c.name << ", band " << band << ", limit " << limit << ", held " << held;
          EXPECT_EQ(result.spilled, limit == 0);
          EXPECT_GE(result.encodings, 1);
        }
      }
    }
  }
}

// A layout guessed from the first rows and then proved wrong starts the encoding over; one
// that holds does not. When the thread first looks is up to the scheduler, so the change comes
// late in a tall picture, a row at a time, and is looked for in a few tries.
TEST(PngStream, StartsTheEncodingOverOnlyWhenTheLayoutChanges) {
  const Picture steady = drawn(128, 12000, 2, 1 << 30, 11);
  const Picture changing = drawn(128, 12000, 2, 11990, 12);
  const std::vector<uint8_t> whole = veldot::image::encodePng(changing);
  for (std::size_t limit : {veldot::image::PngStream::kDefaultMemoryLimit, std::size_t{0}}) {
    // The sink comes only at the end, so no encoding is over before the last row.
    EXPECT_EQ(streamed(steady, limit, 0, 1).encodings, 1) << limit;
    int most = 0;
    for (int attempt = 0; attempt < 20 && most < 2; ++attempt) {
      const Streamed changed = streamed(changing, limit, 0, 1);
      EXPECT_EQ(changed.bytes, whole) << limit;
      EXPECT_LE(changed.encodings, 2) << limit;
      most = std::max(most, changed.encodings);
    }
    EXPECT_EQ(most, 2) << limit;
  }
}

// A stream left before finish() stops its encoding, whatever it was waiting for.
TEST(PngStream, StopsWhenLeftUnfinished) {
  const Picture picture = drawn(50, 40, 3, 1 << 30, 5);
  for (std::size_t limit : {veldot::image::PngStream::kDefaultMemoryLimit, std::size_t{0}}) {
    for (int rows : {1, 39, 40}) {
      veldot::image::PngStream stream(limit, {}, 0);
      stream.begin(picture.width, picture.height);
      stream.write(picture.pixels.data(), rows);
    }
  }
}

}  // namespace
