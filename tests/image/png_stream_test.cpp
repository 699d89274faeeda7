// Rows encoded as they come, kept in memory or in a temporary file, give the very bytes of the
// whole picture's encoding.
#include <gtest/gtest.h>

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

std::vector<uint8_t> streamed(const Picture& picture, std::size_t memoryLimit, int band,
                              bool* spilled) {
  veldot::image::PngStream stream(memoryLimit);
  stream.begin(picture.width, picture.height);
  for (int y = 0; y < picture.height; y += band) {
    stream.write(&picture.pixels[static_cast<std::size_t>(y) * picture.width],
                 std::min(band, picture.height - y));
  }
  *spilled = stream.spilled();
  ByteSink sink;
  stream.finish(sink);
  return sink.bytes;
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
  };
  uint32_t seed = 0;
  for (const Case& c : cases) {
    const Picture picture = drawn(c.width, c.height, c.colours, c.newFrom, ++seed);
    const std::vector<uint8_t> whole = veldot::image::encodePng(picture);
    for (std::size_t limit : {veldot::image::PngStream::kDefaultMemoryLimit, std::size_t{0}}) {
      for (int band : {1, 7, c.height}) {
        bool spilled = false;
        EXPECT_EQ(streamed(picture, limit, band, &spilled), whole)
            << c.name << ", band " << band << ", limit " << limit;
        EXPECT_EQ(spilled, limit == 0);
      }
    }
  }
}

}  // namespace
