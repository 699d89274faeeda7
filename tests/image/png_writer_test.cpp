#include <gtest/gtest.h>

#include <vector>

#include "png_layout.h"
#include "png_reader.h"
#include "png_writer.h"

namespace {

using veldot::host::Picture;
using veldot::host::rgb;
using veldot::image::PngColourType;

// A picture 11 wide whose pixels cycle through colours.
Picture cycling(const std::vector<uint32_t>& colours, int height = 3) {
  Picture picture(11, height);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    picture.pixels[i] = colours[(i * 7) % colours.size()];
  }
  return picture;
}

std::vector<uint32_t> greys(int count, int step) {
  std::vector<uint32_t> colours;
  for (int i = 0; i < count; ++i) colours.push_back(rgb(i * step, i * step, i * step));
  return colours;
}

std::vector<uint32_t> reds(int count) {
  std::vector<uint32_t> colours;
  for (int i = 0; i < count; ++i) colours.push_back(rgb(i % 256, i / 256, 7));
  return colours;
}

struct LayoutCase {
  const char* name;
  std::vector<uint32_t> colours;
  PngColourType type;
  int bitDepth;
};

TEST(PngWriter, StoresEachPictureInTheSmallestExactLayoutAndReadsBackUnchanged) {
  const LayoutCase cases[] = {
      {"black and white", {rgb(0, 0, 0), rgb(255, 255, 255)}, PngColourType::kGrey, 1},
      {"one grey", {rgb(0, 0, 0)}, PngColourType::kGrey, 1},
      {"greys on quarter steps", greys(4, 85), PngColourType::kGrey, 2},
      {"greys on sixteenth steps", greys(16, 17), PngColourType::kGrey, 4},
      {"two uneven greys", {rgb(0, 0, 0), rgb(128, 128, 128)}, PngColourType::kPalette, 1},
      {"many greys", greys(200, 1), PngColourType::kGrey, 8},
      {"two colours", {rgb(255, 0, 0), rgb(0, 0, 255)}, PngColourType::kPalette, 1},
      {"three colours", reds(3), PngColourType::kPalette, 2},
      {"sixteen colours", reds(16), PngColourType::kPalette, 4},
      {"seventeen colours", reds(17), PngColourType::kPalette, 8},
      {"256 colours", reds(256), PngColourType::kPalette, 8},
      {"257 colours", reds(257), PngColourType::kRgb, 8},
  };
  for (const LayoutCase& c : cases) {
    const Picture picture = cycling(c.colours, c.colours.size() > 100 ? 30 : 3);
    const veldot::image::PngLayout layout = veldot::image::choosePngLayout(picture);
    EXPECT_EQ(layout.type, c.type) << c.name;
    EXPECT_EQ(layout.bitDepth, c.bitDepth) << c.name;

    const std::vector<uint8_t> file = veldot::image::encodePng(picture);
    ASSERT_GT(file.size(), 26u);
    EXPECT_EQ(file[24], c.bitDepth) << c.name;  // IHDR bit depth
    const veldot::host::Image back = veldot::image::decodePng(file, c.name);
    ASSERT_EQ(back.width, picture.width);
    ASSERT_EQ(back.height, picture.height);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
      const veldot::host::Rgba16& pixel = back.pixels[i];
      ASSERT_EQ(rgb(pixel.r >> 8, pixel.g >> 8, pixel.b >> 8), picture.pixels[i])
          << c.name << " pixel " << i;
    }
  }
}

TEST(PngWriter, IgnoresTheHighByteOfPixels) {
  Picture marked = cycling({0x01000000u, 0x00FFFFFFu});
  EXPECT_EQ(veldot::image::choosePngLayout(marked).type, PngColourType::kGrey);
  EXPECT_EQ(veldot::image::choosePngLayout(marked).bitDepth, 1);
}

}  // namespace
