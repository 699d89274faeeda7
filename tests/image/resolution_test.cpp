// A picture's resolution in its file: written from --dpi, found in the bytes where the format
// keeps it, and read back by the readers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/libpng_oracle.h"
#include "veldot_image.h"

namespace {

using veldot::host::Picture;

class Resolution : public testing::Test {
 protected:
  void SetUp() override {
    directory_ = std::filesystem::temp_directory_path() /
                 ("veldot-resolution-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::string written(const std::string& name, std::optional<double> dpi, bool note = false) {
    veldot::image::WriteOptions options;
    options.resolution = dpi;
    options.stereogramNote = note;
    const std::string path = (directory_ / name).string();
    const auto file = veldot::image::createPictureFile(path, options);
    veldot::image::writePicture(*file, picture_);
    return path;
  }

  static std::vector<uint8_t> bytesAt(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  Picture picture_ = [] {
    Picture picture(23, 7);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
      picture.pixels[i] = i % 3 == 0 ? 0xFFFFFF : static_cast<uint32_t>(i * 0x10305);
    }
    return picture;
  }();

 private:
  std::filesystem::path directory_;
};

uint32_t bigEndian(const uint8_t* at) {
  return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
}

TEST_F(Resolution, PngCarriesPhysInPixelsPerMetre) {
  for (const bool note : {false, true}) {
    SCOPED_TRACE(note);
    const std::string path = written("r.png", 300, note);
    const std::vector<uint8_t> bytes = bytesAt(path);
    // The chunk as stored: 300 dpi is 11811 pixels a metre, unit 1 (the metre).
    const auto at = std::search(bytes.begin(), bytes.end(), "pHYs", "pHYs" + 4);
    ASSERT_NE(at, bytes.end());
    const uint8_t* data = &*at + 4;
    EXPECT_EQ(bigEndian(&*at - 4), 9u);
    EXPECT_EQ(bigEndian(data), 11811u);
    EXPECT_EQ(bigEndian(data + 4), 11811u);
    EXPECT_EQ(data[8], 1);
    // libpng reads the file whole, CRCs checked, and finds the pixels as written.
    EXPECT_EQ(oracle::decodeRgb8(bytes).pixels, picture_.pixels);
    const auto opened = veldot::image::openPicture(path);
    ASSERT_TRUE(opened->resolution());
    EXPECT_NEAR(*opened->resolution(), 300, 0.01);
    EXPECT_EQ(veldot::image::holdsStereogramNote(opened->notes()), note);
  }
  EXPECT_FALSE(veldot::image::openPicture(written("none.png", std::nullopt))->resolution());
}

TEST_F(Resolution, JpegCarriesJfifDensityPerInch) {
  const std::vector<uint8_t> bytes = bytesAt(written("r.jpg", 150));
  // SOI, then the APP0 segment: length, "JFIF\0", version, units, X and Y density.
  ASSERT_GE(bytes.size(), 18u);
  ASSERT_EQ(std::memcmp(&bytes[6], "JFIF", 5), 0);
  EXPECT_EQ(bytes[13], 1);  // dots per inch
  EXPECT_EQ(bytes[14] << 8 | bytes[15], 150);
  EXPECT_EQ(bytes[16] << 8 | bytes[17], 150);
  const auto opened = veldot::image::openPicture(written("r.jpg", 150));
  ASSERT_TRUE(opened->resolution());
  EXPECT_EQ(*opened->resolution(), 150);
  EXPECT_FALSE(veldot::image::openPicture(written("none.jpg", std::nullopt))->resolution());
}

}  // namespace
