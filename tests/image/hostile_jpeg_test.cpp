// JPEGs made to mislead: a progressive one of more scans than any encoder writes (each scan is a
// pass over every coefficient, so thousands of them in a small file take minutes), and an
// arithmetic-coded one cut short and ended with EOI, which libjpeg decodes without a warning.
// The files are libjpeg's own.
#include <gtest/gtest.h>
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <cstdlib>
#include <string>
#include <vector>

#include "jpeg_reader.h"
#include "veldot_host.h"

namespace {

// A width x height grey JPEG encoded by libjpeg with configure's settings over its defaults,
// sample (x, y) from sampleAt.
template <typename Configure>
std::vector<uint8_t> greyJpeg(int width, int height, Configure configure,
                              JSAMPLE (*sampleAt)(int x, int y)) {
  jpeg_compress_struct jpeg{};
  jpeg_error_mgr errors{};
  jpeg.err = jpeg_std_error(&errors);
  jpeg_create_compress(&jpeg);
  unsigned char* data = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&jpeg, &data, &size);
  jpeg.image_width = static_cast<JDIMENSION>(width);
  jpeg.image_height = static_cast<JDIMENSION>(height);
  jpeg.input_components = 1;
  jpeg.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&jpeg);
  configure(jpeg);
  jpeg_start_compress(&jpeg, TRUE);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) row[x] = sampleAt(x, y);
    JSAMPROW rows = row.data();
    jpeg_write_scanlines(&jpeg, &rows, 1);
  }
  jpeg_finish_compress(&jpeg);
  jpeg_destroy_compress(&jpeg);
  std::vector<uint8_t> bytes(data, data + size);
  std::free(data);
  return bytes;
}

// A 16 x 16 grey JPEG encoded by libjpeg with script: its DC scan, then one scan for each AC
// coefficient; with refinement, every scan is made twice, the high bits first and then the
// last: 64 or 128 scans, all valid.
std::vector<uint8_t> jpegOfScans(bool refined) {
  std::vector<jpeg_scan_info> script;
  const int high = refined ? 1 : 0;
  script.push_back({1, {0}, 0, 0, 0, high});
  for (int k = 1; k < 64; ++k) script.push_back({1, {0}, k, k, 0, high});
  if (refined) {
    script.push_back({1, {0}, 0, 0, 1, 0});
    for (int k = 1; k < 64; ++k) script.push_back({1, {0}, k, k, 1, 0});
  }
  return greyJpeg(
      16, 16,
      [&script](jpeg_compress_struct& jpeg) {
        jpeg.scan_info = script.data();
        jpeg.num_scans = static_cast<int>(script.size());
      },
      [](int x, int y) { return static_cast<JSAMPLE>(16 * x + y); });
}

// A 64 x 256 grey JPEG, arithmetic-coded by libjpeg, of rows that all differ.
std::vector<uint8_t> arithmeticJpeg() {
  return greyJpeg(
      64, 256, [](jpeg_compress_struct& jpeg) { jpeg.arith_code = TRUE; },
      [](int x, int y) { return static_cast<JSAMPLE>((x * 7 + y * 13) & 0xFF); });
}

TEST(HostileJpeg, AnArithmeticFileCutShortIsTruncatedThoughItEndsWithEoi) {
  const std::vector<uint8_t> whole = arithmeticJpeg();
  EXPECT_EQ(veldot::image::decodeJpeg(whole, "whole.jpg").height, 256);
  std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
  cut.push_back(0xFF);
  cut.push_back(0xD9);
  try {
    veldot::image::decodeJpeg(cut, "cut.jpg");
    FAIL() << "read";
  } catch (const veldot::host::Error& error) {
    EXPECT_STREQ(error.what(), "cut.jpg: truncated JPEG: the file ends before the picture does");
  }
}

TEST(HostileJpeg, AFileOfMoreScansThanTheLimitIsRefusedAndOneWithinItIsRead) {
  EXPECT_EQ(veldot::image::decodeJpeg(jpegOfScans(false), "64.jpg").width, 16);
  try {
    veldot::image::decodeJpeg(jpegOfScans(true), "128.jpg");
    FAIL() << "read";
  } catch (const veldot::host::Error& error) {
    EXPECT_EQ(error.kind(), veldot::host::ErrorKind::kInput);
    EXPECT_STREQ(error.what(), "128.jpg: the JPEG has more than 100 scans; veldot reads up to 100");
  }
}

}  // namespace
