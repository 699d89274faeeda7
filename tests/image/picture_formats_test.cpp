// Every format veldot reads and writes, held to the formats' own libraries: what the writers write,
// libpng, libjpeg and libwebp (and a plain Netpbm parse) read back to the same pixels; a depth
// map written by libjpeg, libwebp, giflib and libtiff (and by hand as PFM) renders the same
// stereogram as the same depth in PNG; bad and truncated files of each kind say so.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>
#include <webp/encode.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "png_writer.h"
#include "support/run_veldot.h"
#include "support/stereogram_test.h"
#include "veldot_image.h"

namespace {

using veldot::host::Picture;
using veldot::host::rgb;

using Bytes = std::vector<uint8_t>;

// ---- Readers of the formats' own libraries -----------------------------------------------------

// 8-bit RGB samples, row-major.
struct Rgb8 {
  int width = 0;
  int height = 0;
  // Three bytes a pixel in the order red, green, blue, with no padding between rows, so sample c
  // of pixel i is at i * 3 + c.
  std::vector<uint8_t> samples;
};

// Uses libpng's simplified interface in its two steps: the first reads the header and the second
// converts the pixels to the format asked for in between.
Rgb8 pngPixels(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  EXPECT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << image.message;
  // Has to come after the begin call, which fills in the file's own format, and before
  // PNG_IMAGE_SIZE, which works out the buffer size from it.
  image.format = PNG_FORMAT_RGB;
  Rgb8 out{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  out.samples.resize(PNG_IMAGE_SIZE(image));
  EXPECT_NE(png_image_finish_read(&image, nullptr, out.samples.data(), 0, nullptr), 0);
  return out;
}

Rgb8 webpPixels(const Bytes& file) {
  Rgb8 out;
  uint8_t* rgb = WebPDecodeRGB(file.data(), file.size(), &out.width, &out.height);
  EXPECT_NE(rgb, nullptr);
  // EXPECT_NE records a failure but lets the function go on, so a null result still has to be kept
  // out of the pointer arithmetic. WebPFree below accepts null.
  if (rgb != nullptr) out.samples.assign(rgb, rgb + std::size_t(out.width) * out.height * 3);
  WebPFree(rgb);
  return out;
}

Rgb8 jpegPixels(const Bytes& file) {
  jpeg_decompress_struct jpeg{};
  jpeg_error_mgr errors{};
  jpeg.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&jpeg);
  jpeg_mem_src(&jpeg, file.data(), file.size());
  jpeg_read_header(&jpeg, TRUE);
  // jpeg_read_header picks a default output colour space and jpeg_start_decompress fixes the
  // output settings, so the choice of RGB only works between the two.
  jpeg.out_color_space = JCS_RGB;
  jpeg_start_decompress(&jpeg);
  Rgb8 out{static_cast<int>(jpeg.output_width), static_cast<int>(jpeg.output_height), {}};
  out.samples.resize(std::size_t(out.width) * out.height * 3);
  // libjpeg advances output_scanline itself as rows are read. All rows must be taken before
  // jpeg_finish_decompress, which treats an early call as an error.
  while (jpeg.output_scanline < jpeg.output_height) {
    JSAMPROW row = &out.samples[std::size_t(jpeg.output_scanline) * out.width * 3];
    jpeg_read_scanlines(&jpeg, &row, 1);
  }
  jpeg_finish_decompress(&jpeg);
  jpeg_destroy_decompress(&jpeg);
  return out;
}

// Binary P4, P5 or P6 with maxval 255, the header on whitespace-separated fields, step by step.
Rgb8 netpbmPixels(const Bytes& file) {
  std::size_t at = 2;
  // Skips whitespace, then gathers digits ("37" goes 3, then 3 * 10 + 7) and leaves at on the
  // character after the number, where the next field or the final separator begins.
  const auto field = [&] {
    while (std::isspace(file[at]) != 0) ++at;
    int value = 0;
    while (std::isdigit(file[at]) != 0) value = value * 10 + (file[at++] - '0');
    return value;
  };
  Rgb8 out;
  const char kind = static_cast<char>(file[1]);
  out.width = field();
  out.height = field();
  // P4 has no maxval field; reading one would swallow pixel data.
  if (kind != '4') {
    EXPECT_EQ(field(), 255);
  }
  // Exactly one whitespace byte ends the header. Skipping more, as field does, could eat samples
  // whose values happen to be those of a space or newline.
  ++at;
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      uint8_t r, g, b;
      if (kind == '6') {
        r = file[at++], g = file[at++], b = file[at++];
      } else if (kind == '5') {
        r = g = b = file[at++];
      } else {
        // Rows of P4 are padded to whole bytes: 37 pixels take 5 bytes, with 3 bits unused at the
        // end. The leftmost pixel is the highest bit, so x = 10 is bit 5 of the row's second byte.
        const std::size_t rowBytes = (out.width + 7) / 8;
        const uint8_t byte = file[at + std::size_t(y) * rowBytes + x / 8];
        // A set bit means black in PBM, the reverse of the grey formats.
        r = g = b = (byte >> (7 - x % 8) & 1) != 0 ? 0 : 255;
      }
      out.samples.insert(out.samples.end(), {r, g, b});
    }
  }
  // For P4 the position stays at the start of the data, so the data size is added here; the other
  // kinds have already moved past their samples. Either way, missing or surplus bytes at the end
  // make the sizes differ.
  EXPECT_EQ(at + (kind == '4' ? std::size_t(out.height) * ((out.width + 7) / 8) : 0), file.size());
  return out;
}

// ---- Writers of the formats' own libraries ----------------------------------------------------

// The test's depth map, 8-bit grey: far ground, a near block and a middle block, on 8 x 8 blocks
// so that JPEG at quality 100 keeps it exactly.
constexpr int kDepthWidth = 96;
constexpr int kDepthHeight = 32;
// The middle block lies inside the near one's columns, so it must be tested first, or 255 would
// cover it. The edges 24, 40, 56, 80 and 8, 24 are all multiples of 8, which keeps each JPEG block
// one flat value.
uint8_t depthAt(int x, int y) {
  if (x >= 40 && x < 56 && y >= 8 && y < 24) return 128;
  if (x >= 24 && x < 80 && y >= 8 && y < 24) return 255;
  return 0;
}

// libjpeg allocates the output buffer through jpeg_mem_dest, and data and size are final only
// after jpeg_finish_compress. The buffer outlives jpeg_destroy_compress, so it is copied and freed
// here.
Bytes jpegOfDepth() {
  jpeg_compress_struct jpeg{};
  jpeg_error_mgr errors{};
  jpeg.err = jpeg_std_error(&errors);
  jpeg_create_compress(&jpeg);
  unsigned char* data = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&jpeg, &data, &size);
  jpeg.image_width = kDepthWidth;
  jpeg.image_height = kDepthHeight;
  jpeg.input_components = 1;
  jpeg.in_color_space = JCS_GRAYSCALE;
  // Chooses its settings from in_color_space, so that must be set before, and resets the quality,
  // so jpeg_set_quality must come after.
  jpeg_set_defaults(&jpeg);
  jpeg_set_quality(&jpeg, 100, TRUE);
  jpeg_start_compress(&jpeg, TRUE);
  std::vector<uint8_t> row(kDepthWidth);
  for (int y = 0; y < kDepthHeight; ++y) {
    for (int x = 0; x < kDepthWidth; ++x) row[x] = depthAt(x, y);
    JSAMPROW rows = row.data();
    jpeg_write_scanlines(&jpeg, &rows, 1);
  }
  jpeg_finish_compress(&jpeg);
  jpeg_destroy_compress(&jpeg);
  Bytes file(data, data + size);
  std::free(data);
  return file;
}

Bytes webpOfDepth() {
  std::vector<uint8_t> rgb;
  for (int y = 0; y < kDepthHeight; ++y) {
    for (int x = 0; x < kDepthWidth; ++x) rgb.insert(rgb.end(), 3, depthAt(x, y));
  }
  uint8_t* out = nullptr;
  // Lossless encoding keeps the three depth levels exact, which the lossy default could not
  // promise. The stride is 3 bytes a pixel with no row padding.
  const std::size_t size =
      WebPEncodeLosslessRGB(rgb.data(), kDepthWidth, kDepthHeight, kDepthWidth * 3, &out);
  Bytes file(out, out + size);
  WebPFree(out);
  return file;
}

// giflib calls this for each piece of output. UserData is the pointer given to EGifOpen, here the
// Bytes being filled, and returning the full count reports success; a smaller number would count
// as a write error.
int writeToBytes(GifFileType* gif, const GifByteType* data, int count) {
  auto* file = static_cast<Bytes*>(gif->UserData);
  file->insert(file->end(), data, data + count);
  return count;
}

Bytes gifOfDepth() {
  Bytes file;
  int error = 0;
  GifFileType* gif = EGifOpen(&file, writeToBytes, &error);
  // GifMakeMapObject accepts only a power of two, so a fourth, unused colour fills up the three
  // that the depth map needs.
  const GifColorType colours[4] = {{0, 0, 0}, {128, 128, 128}, {255, 255, 255}, {0, 0, 0}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  EGifPutScreenDesc(gif, kDepthWidth, kDepthHeight, 2, 0, map);
  EGifPutImageDesc(gif, 0, 0, kDepthWidth, kDepthHeight, false, nullptr);
  std::vector<GifPixelType> line(kDepthWidth);
  for (int y = 0; y < kDepthHeight; ++y) {
    for (int x = 0; x < kDepthWidth; ++x) {
      const uint8_t v = depthAt(x, y);
      // GIF lines hold palette indices, not greys: 0, 128 and 255 become 0, 1 and 2, the places of
      // those greys in colours.
      line[x] = v == 0 ? 0 : v == 128 ? 1 : 2;
    }
    EGifPutLine(gif, line.data(), kDepthWidth);
  }
  // Writes the trailer and releases gif, so file is complete only after this. The colour map made
  // above stays the caller's to free.
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return file;
}

// One kind for each layout to be read: 16-bit grey strips, 8-bit RGB tiles and 32-bit float
// strips.
enum class TiffSamples { kGrey16, kRgb8Tiled, kFloat };

// Written with libtiff to a file; floats as depth / 255, rows in strips of 5 (tiles of 16).
void writeTiff(const std::string& path, TiffSamples kind, bool holed = false, float hole = 0) {
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  // A fatal assertion returns from this helper alone, which is why it returns void; the calling
  // test goes on with the failure recorded.
  ASSERT_NE(tiff, nullptr);
  const int channels = kind == TiffSamples::kRgb8Tiled ? 3 : 1;
  const int bits = kind == TiffSamples::kGrey16 ? 16 : kind == TiffSamples::kFloat ? 32 : 8;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kDepthWidth);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kDepthHeight);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, channels);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
  TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT,
               kind == TiffSamples::kFloat ? SAMPLEFORMAT_IEEEFP : SAMPLEFORMAT_UINT);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, channels == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
  // Writes one pixel at out in the layout of kind, for strips and tiles alike. The bytes are in
  // the machine's own order, which libtiff uses for a new file unless told otherwise.
  const auto sampleAt = [&](int x, int y, uint8_t* out) {
    const uint8_t v = depthAt(x, y);
    if (kind == TiffSamples::kGrey16) {
      // Times 257 repeats the byte in both halves, so 128 becomes 0x8080 and 255 becomes 65535,
      // spanning the full 16 bits.
      const uint16_t wide = static_cast<uint16_t>(v * 257);
      std::memcpy(out, &wide, 2);
    } else if (kind == TiffSamples::kFloat) {
      // Only float files can carry the hole. Pixel (30, 10) lies in the near block, so a far hole
      // there stands out from its neighbours.
      const float f = holed && x == 30 && y == 10 ? hole : static_cast<float>(v) / 255.0f;
      std::memcpy(out, &f, 4);
    } else {
      out[0] = out[1] = out[2] = v;
    }
  };
  // Comes to 2 bytes for 16-bit grey, 3 for RGB and 4 for float.
  const int pixelBytes = channels * bits / 8;
  if (kind == TiffSamples::kRgb8Tiled) {
    // TIFF wants tile sides in multiples of 16. The 96 x 32 picture splits into exactly 6 x 2
    // tiles, so no tile reaches past the edge and needs padding.
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, 16);
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, 16);
    std::vector<uint8_t> tile(16 * 16 * pixelBytes);
    for (int ty = 0; ty < kDepthHeight; ty += 16) {
      for (int tx = 0; tx < kDepthWidth; tx += 16) {
        for (int y = 0; y < 16; ++y) {
          for (int x = 0; x < 16; ++x) sampleAt(tx + x, ty + y, &tile[(y * 16 + x) * pixelBytes]);
        }
        TIFFWriteTile(tiff, tile.data(), tx, ty, 0, 0);
      }
    }
  } else {
    // 32 rows do not divide by 5: six full strips are followed by one of 2 rows, so a reader must
    // cope with a short last strip.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 5);
    std::vector<uint8_t> row(kDepthWidth * pixelBytes);
    for (int y = 0; y < kDepthHeight; ++y) {
      for (int x = 0; x < kDepthWidth; ++x) sampleAt(x, y, &row[x * pixelBytes]);
      TIFFWriteScanline(tiff, row.data(), y, 0);
    }
  }
  // Flushes the last strip and writes the directory, without which the file could not be read
  // back.
  TIFFClose(tiff);
}

// Grey PFM, little-endian, rows bottom to top; each depth v as scale * v + offset.
Bytes pfmOfDepth(float scale, float offset, bool holed = false, float hole = 0) {
  // The minus sign of -1.0 declares little-endian samples. The width's first digit is byte 3,
  // after "Pf" and a newline, which the test of bad files relies on when it overwrites it.
  const std::string header =
      "Pf\n" + std::to_string(kDepthWidth) + " " + std::to_string(kDepthHeight) + "\n-1.0\n";
  Bytes file(header.begin(), header.end());
  // PFM stores the bottom row first. The blocks look the same upside down, so only the hole at row
  // 10, which would land on row 21, can show that a reader got this order wrong.
  for (int y = kDepthHeight - 1; y >= 0; --y) {
    for (int x = 0; x < kDepthWidth; ++x) {
      const float f = holed && x == 30 && y == 10 ? hole : scale * depthAt(x, y) + offset;
      uint8_t bytes[4];
      std::memcpy(bytes, &f, 4);
      file.insert(file.end(), bytes, bytes + 4);
    }
  }
  return file;
}

Picture depthPicture(bool holeAt3010 = false) {
  Picture picture(kDepthWidth, kDepthHeight);
  for (int y = 0; y < kDepthHeight; ++y) {
    for (int x = 0; x < kDepthWidth; ++x) {
      // The hole is drawn as 0, the far plane, which is how a float sample that is not finite is
      // expected to render.
      const uint32_t v = holeAt3010 && x == 30 && y == 10 ? 0 : depthAt(x, y);
      picture.at(x, y) = rgb(v, v, v);
    }
  }
  return picture;
}

// ---- The tests --------------------------------------------------------------------------------

class PictureFormats : public fixture::StereogramTest {};

// A smooth colour picture, as stereograms with textures and oversampling are.
Picture gradient() {
  Picture picture(37, 21);
  for (int y = 0; y < picture.height; ++y) {
    // Stays within 0 to 255 without wrapping: red reaches 216, green 240, and blue falls from 200
    // to 92. The width of 37 also leaves a part-filled last byte in each PBM row.
    for (int x = 0; x < picture.width; ++x) picture.at(x, y) = rgb(x * 6, y * 12, 200 - x * 3);
  }
  return picture;
}

uint32_t lumaOf(uint32_t c) {
  // Red is in the low byte, then green, then blue. The weights add up to 1000 and the 500 rounds
  // to nearest: the pixel at (0, 0) has only blue 200, so (22800 + 500) / 1000 gives 23.
  return (299u * (c & 0xFF) + 587u * (c >> 8 & 0xFF) + 114u * (c >> 16 & 0xFF) + 500u) / 1000u;
}

TEST_F(PictureFormats, WrittenPicturesReadBackWithTheFormatsOwnLibraries) {
  const Picture picture = gradient();
  struct Case {
    std::string name;
    std::vector<std::string> options;  // --format and --quality, as typed
    std::function<Rgb8(const std::string&)> readBack;
    int tolerance;  // per sample
    // Maps a source colour to what the format can hold. The default leaves it alone; PGM expects
    // its grey and PBM black or white.
    std::function<uint32_t(uint32_t)> expected = [](uint32_t c) { return c; };
  };
  // Wraps a decoder of bytes as a function of a file name, so it fits readBack beside the PNG
  // reader, which opens the path itself.
  const auto bytes = [this](auto decode) {
    return [this, decode](const std::string& name) { return decode(readBytes(name)); };
  };
  const auto grey = [](uint32_t c) { return rgb(lumaOf(c), lumaOf(c), lumaOf(c)); };
  const auto bilevel = [](uint32_t c) { return lumaOf(c) < 128 ? 0u : 0xFFFFFFu; };
  // Lossless formats must match exactly, while JPEG may be off by 6 a sample, or 24 at quality 60.
  // The upper-case name checks that extensions are matched in either case, and the last one has no
  // extension, so only the option can name its format.
  const Case cases[] = {
      {"out.png", {}, [this](const std::string& n) { return pngPixels(path(n)); }, 0},
      {"OUT.PPM", {}, bytes(netpbmPixels), 0},
      {"out.pgm", {}, bytes(netpbmPixels), 0, grey},
      {"out.pbm", {}, bytes(netpbmPixels), 0, bilevel},
      {"out.webp", {}, bytes(webpPixels), 0},
      {"out.jpg", {}, bytes(jpegPixels), 6},
      {"out.jpeg", {"--quality", "60"}, bytes(jpegPixels), 24},
      {"noextension", {"--format", "webp"}, bytes(webpPixels), 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    veldot::image::WriteOptions options;
    if (!test.options.empty() && test.options[0] == "--format") options.format = test.options[1];
    if (!test.options.empty() && test.options[0] == "--quality") options.quality = test.options[1];
    auto file = veldot::image::createPictureFile(path(test.name), options);
    // The result is read back while file is still in scope, so the picture has to be complete on
    // disk when this call returns, not when the object is destroyed.
    veldot::image::writePicture(*file, picture);
    const Rgb8 back = test.readBack(test.name);
    ASSERT_EQ(back.width, picture.width);
    ASSERT_EQ(back.height, picture.height);
    int worst = 0;
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
      const uint32_t want = test.expected(picture.pixels[i]);
      for (int c = 0; c < 3; ++c) {
        const int got = back.samples[i * 3 + c];
        // Byte c of the packed colour matches sample c because red is lowest in both. Keeping only
        // the largest difference gives one figure to hold against the tolerance.
        worst = std::max(worst, std::abs(got - static_cast<int>(want >> (8 * c) & 0xFF)));
      }
    }
    EXPECT_LE(worst, test.tolerance);
  }
}

TEST_F(PictureFormats, EveryInputFormatRendersTheSameStereogramAsPng) {
  writeBytes("depth.png", veldot::image::encodePng(depthPicture()));
  // The PNG's stereogram is the yardstick: each later file holds the same depth in another form
  // and must give identical pixels.
  const auto reference = stereogramOf("depth.png");
  writeBytes("depth.jpg", jpegOfDepth());
  writeBytes("depth.webp", webpOfDepth());
  writeBytes("depth.gif", gifOfDepth());
  writeBytes("depth.pfm", pfmOfDepth(1.0f / 255, 0));
  // Values act as distances here: depth 0 becomes 12, 128 becomes 9.44 and 255 becomes 6.9. Larger
  // means farther, so the cases for this file need either --invert or a range with the near end
  // first.
  writeBytes("distance.pfm", pfmOfDepth(-0.02f, 12.0f));  // 12 far .. 6.9 near
  writeTiff(path("grey16.tif"), TiffSamples::kGrey16);
  writeTiff(path("tiled.tif"), TiffSamples::kRgb8Tiled);
  writeTiff(path("float.tif"), TiffSamples::kFloat);
  writeBytes("named-wrongly.png", readBytes("depth.gif"));  // the kind comes from the bytes
  struct Case {
    std::string file;
    std::vector<std::string> options;
  };
  // Float files without a range are stretched over their own smallest and largest samples, 0 and 1
  // here, so naming 1,0 as near and far must change nothing.
  const Case cases[] = {
      {"depth.jpg", {}},
      {"depth.webp", {}},
      {"depth.gif", {}},
      {"named-wrongly.png", {}},
      {"grey16.tif", {}},
      {"tiled.tif", {}},
      {"float.tif", {}},
      {"float.tif", {"--depth-range", "1,0"}},
      {"depth.pfm", {}},
      {"distance.pfm", {"--invert"}},
      {"distance.pfm", {"--depth-range", "6.9,12"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.file + (test.options.empty() ? "" : " " + test.options[0]));
    EXPECT_EQ(stereogramOf(test.file, test.options), reference);
  }
}

// A sample that is not finite must neither widen the range the other samples are scaled by nor
// count as near. Either would make the result differ from the PNG with a black pixel at the same
// spot.
TEST_F(PictureFormats, NanAndInfiniteFloatSamplesAreTheFarPlaneEvenInverted) {
  Picture holed = depthPicture(true);
  writeBytes("holed.png", veldot::image::encodePng(holed));
  const auto reference = stereogramOf("holed.png");
  for (const float bad :
       {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    writeBytes("holed.pfm", pfmOfDepth(1.0f / 255, 0, true, bad));
    // The sign is flipped for the TIFF, so between the two files both positive and negative
    // infinity are tried; a negated NaN is still NaN.
    writeTiff(path("holed.tif"), TiffSamples::kFloat, true, -bad);
    EXPECT_EQ(stereogramOf("holed.pfm"), reference);
    EXPECT_EQ(stereogramOf("holed.tif"), reference);
  }
  // Inverted, the far ground comes near, and the hole stays far: as a transparent pixel does.
  writeBytes("holed.pfm", pfmOfDepth(1.0f / 255, 0, true, std::numeric_limits<float>::quiet_NaN()));
  const veldot::host::Image image = veldot::image::readPicture(path("holed.pfm"));
  // The hole is marked by zero alpha rather than by a dark grey, so inverting the greys cannot
  // bring it near. Its neighbour at x = 31 has depth 255 and must stay opaque white.
  EXPECT_EQ(image.at(30, 10).a, 0);
  EXPECT_EQ(image.at(31, 10), (veldot::host::Rgba16{65535, 65535, 65535, 65535}));
}

// A one-row float TIFF of samples, grey, MinIsWhite or MinIsBlack, written with libtiff.
void writeFloatRow(const std::string& path, const std::vector<float>& samples, bool minIsWhite) {
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  ASSERT_NE(tiff, nullptr);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(samples.size()));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 1);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 32);
  TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
               minIsWhite ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK);
  // TIFFWriteScanline takes a pointer to non-const data, so it gets a copy instead of the caller's
  // samples.
  std::vector<float> row = samples;
  TIFFWriteScanline(tiff, row.data(), 0, 0);
  TIFFClose(tiff);
}

TEST_F(PictureFormats, FloatTiffsThatAreWhiteAtZeroHaveTheirSmallestSamplesNearest) {
  // The second file holds one minus each sample of the first and is marked white at zero, so both
  // show the same greys: 1, 0.75, 0 reads as 0, 0.25, 1.
  writeFloatRow(path("black.tif"), {0, 0.25f, 1}, false);
  writeFloatRow(path("white.tif"), {1, 0.75f, 0}, true);
  const veldot::host::Image white = veldot::image::readPicture(path("white.tif"));
  EXPECT_EQ(white.pixels, veldot::image::readPicture(path("black.tif")).pixels);
  // A range names the file's own samples, whatever colour they show as.
  veldot::image::ReadOptions options;
  // Near is 1 and far is 0 in the file's own numbers, so the first sample, 1, becomes 65535 and
  // the last becomes 0. That is the opposite of the read without a range, where white at zero
  // turns them round.
  options.depthRange = veldot::image::DepthRange{1, 0};
  const veldot::host::Image ranged = veldot::image::readPicture(path("white.tif"), options);
  EXPECT_EQ(ranged.at(0, 0).r, 65535);
  EXPECT_EQ(ranged.at(2, 0).r, 0);
}

TEST_F(PictureFormats, BadAndTruncatedFilesOfEachKindSayWhatIsWrong) {
  writeBytes("d.jpg", jpegOfDepth());
  writeBytes("d.webp", webpOfDepth());
  writeBytes("d.gif", gifOfDepth());
  writeBytes("d.pfm", pfmOfDepth(1, 0));
  writeTiff(path("d.tif"), TiffSamples::kGrey16);
  struct Case {
    std::string file;
    // At 60 percent the header survives and the pixel data ends early, which must be told apart
    // from data that is all there but wrong.
    std::size_t keep;  // percent of the good file kept; 0 for a bad header instead
    std::string message;
  };
  const Case cases[] = {
      {"d.jpg", 60, "truncated JPEG: the file ends before the picture does"},
      {"d.webp", 60, "truncated WebP: the file ends before the picture does"},
      {"d.gif", 60, "truncated GIF: the file ends before the picture does"},
      {"d.tif", 60, "truncated TIFF: the file ends before the picture does"},
      {"d.pfm", 60, "truncated PFM: the file ends before the picture does"},
      {"d.jpg", 0, "corrupt JPEG ("},
      {"d.webp", 0, "corrupt WebP ("},
      {"d.gif", 0, "corrupt GIF ("},
      {"d.tif", 0, "corrupt TIFF ("},
      {"d.pfm", 0, "corrupt PFM: the width 'x6' is not a whole number"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.file + " " + std::to_string(test.keep));
    // Each case starts from the undamaged file again; the result goes under a new name so that
    // later cases can do the same.
    Bytes file = readBytes(test.file);
    if (test.keep != 0) {
      file.resize(file.size() * test.keep / 100);
    } else if (test.file == "d.pfm") {
      file[3] = 'x';
    } else {
      // Spares the opening bytes so that the kind is still recognised: 8 are the whole TIFF
      // header, and 12 cover WebP's RIFF and WEBP marks. XOR with a value other than zero changes
      // every byte after them.
      for (std::size_t i = test.file == "d.tif" ? 8 : 12; i < file.size(); ++i) file[i] ^= 0x5A;
    }
    writeBytes("bad-" + test.file, file);
    const fixture::RunResult run = veldot({"render", "bad-" + test.file, "-o", "out.png"});
    EXPECT_EQ(run.exitCode, 1);
    // A search from the right limited to position 0 succeeds only if the text starts with the
    // message. The corrupt cases stop at the bracket, leaving the detail inside it open.
    EXPECT_EQ(run.err.rfind("veldot render: bad-" + test.file + ": " + test.message, 0), 0u)
        << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // All cases share one output name, so a file left by any failed run would be noticed.
    EXPECT_FALSE(std::filesystem::exists(path("out.png")));
  }
}

TEST_F(PictureFormats, OutputNamesAreCheckedBeforeAnyWork) {
  writeBytes("depth.png", veldot::image::encodePng(depthPicture()));
  struct Case {
    std::vector<std::string> output;
    int exitCode;
    std::string message;
  };
  const Case cases[] = {
      {{"-o", "out.tiff"}, 2, "'out.tiff': veldot does not write .tiff files"},
      {{"-o", "out"}, 2, "'out' has no extension to tell its format: give --format"},
      {{"-o", "out", "--format", "bmp"}, 2, "--format: unknown format 'bmp'"},
      {{"-o", "out.png", "--format", "jpeg"}, 2, "--format jpeg does not match the name"},
      {{"-o", "out.png", "--quality", "90"}, 2, "--quality is for JPEG output"},
      {{"-o", "out.jpg", "--quality", "101"}, 2, "--quality: expected a whole number 1 to 100"},
      {{"-o", "out.png", "--depth-range", "3,3"}, 2, "--depth-range: expected NEAR,FAR"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.output[1]);
    // The input does not exist. If it were opened first, the error would be about missing.png, so
    // seeing the message about the output shows that the options are checked before.
    std::vector<std::string> args = {"render", "missing.png"};
    args.insert(args.end(), test.output.begin(), test.output.end());
    const fixture::RunResult run = veldot(args);
    EXPECT_EQ(run.exitCode, test.exitCode);
    EXPECT_NE(run.err.find(test.message), std::string::npos) << run.err;
  }
  // The one run here that should succeed, and so the one that needs depth.png: JPEG output is
  // allowed, with exit code 0 and exactly this note on standard error.
  const fixture::RunResult jpeg = veldot({"render", "depth.png", "-o", "out.jpg"});
  EXPECT_EQ(jpeg.exitCode, 0);
  EXPECT_EQ(jpeg.err,
            "veldot render: note: JPEG's lossy compression can spoil the depth of fine dots; PNG "
            "or WebP keep every pixel\n");
}

}  // namespace
