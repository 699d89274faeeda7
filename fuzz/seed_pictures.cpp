// Writes the fuzz seeds that are easiest made by the codecs themselves: small JPEG, WebP and GIF
// pictures and animations through veldot's own writers, TIFF (8 and 16 bits, tiled, float,
// packed) through libtiff, and OpenEXR (scanline and tiled, float and half, layered names)
// through OpenEXR. fuzz/make-corpus adds them, cut and corrupted, to the corpora.
//   veldot_seed_pictures OUTPUT_DIR   (writes OUTPUT_DIR/images and OUTPUT_DIR/animations)
#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfOutputFile.h>
#include <ImfTiledOutputFile.h>
#include <half.h>
#include <tiffio.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "veldot_host.h"
#include "veldot_image.h"

namespace {

using veldot::host::Picture;

// A few colours in diagonal stripes, with a pixel or two of noise so that no codec sees only runs.
Picture stripes(int width, int height, int shift) {
  // Picture holds 0x00BBGGRR, so 0xFF2000 is a strong blue with a little green, and 0x10C0F0 is an
  // amber with red at 0xF0.
  static const uint32_t kColours[] = {0x000000, 0xFFFFFF, 0x808080, 0xFF2000, 0x10C0F0};
  Picture picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // 7 and 11 share no factor, so exactly one pixel in any 11 neighbouring columns of a row is
      // hit: x = 0, 11, 22 in row 0. The XOR flips the low two bits of red and blue and the lowest
      // bit of green.
      const uint32_t noise = static_cast<uint32_t>(x * 7 + y * 13) % 11 == 0 ? 0x030103 : 0;
      picture.at(x, y) = kColours[(x + y + shift) % 5] ^ noise;
    }
  }
  return picture;
}

// A null quality leaves the writer's default in place. The note has to be given before the pixels
// are written.
void writeStill(const std::string& path, const Picture& picture, const char* quality = nullptr) {
  veldot::image::WriteOptions options;
  if (quality != nullptr) options.quality = quality;
  const auto file = veldot::image::createPictureFile(path, options);
  // A note, so that the fuzzer starts from files whose text fields the readers parse.
  file->describe("veldot-stereogram 1 size=" + std::to_string(picture.width) + "x" +
                 std::to_string(picture.height));
  veldot::image::writePicture(*file, picture);
}

// The order is fixed: the note, begin with the size all frames share, the frames, then commit.
// Frame i is drawn with shift i, which moves the stripes by one pixel, so neighbouring frames
// differ. With frames = 1 this also makes the still GIF seeds.
void writeAnimation(const std::string& path, int width, int height, int frames) {
  const auto file = veldot::image::createAnimationFile(path, veldot::image::AnimationOptions{});
  file->describe("veldot-stereogram 1");
  file->begin(width, height);
  for (int i = 0; i < frames; ++i) file->add(file->encode(stripes(width, height, i), {}));
  file->commit();
}

enum class Sample { kUint, kFloat };

// What writeTiff relies on: kFloat goes with 32 bits, since each sample is copied as a 4-byte
// float; samples under 8 bits have a width that divides 8, so none straddles two bytes; and a
// tiled kind has whole bytes per pixel, because the tile copy counts in bytes.
struct TiffKind {
  const char* name;
  int channels, bits;
  Sample format;
  bool tiled;
  uint16_t compression;
};

// A small TIFF of the kind's samples, each a ramp over x and y; float samples 0..1, with one NaN.
void writeTiff(const std::string& path, const TiffKind& kind) {
  // Neither side is a multiple of the tile, so a tiled picture takes two tiles across and one
  // down, both partly outside the picture.
  constexpr int kWidth = 19, kHeight = 7, kTile = 16;
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  if (tiff == nullptr) throw std::runtime_error("cannot write " + path);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, kind.channels);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, kind.bits);
  TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT,
               kind.format == Sample::kFloat ? SAMPLEFORMAT_IEEEFP : SAMPLEFORMAT_UINT);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
               kind.channels >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
  // The photometric tag accounts for one or three channels; a second or fourth has to be declared
  // as an extra sample, here alpha that is not premultiplied.
  if (kind.channels == 2 || kind.channels == 4) {
    const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
  }
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, kind.compression);
  // Builds row y as packed, interleaved samples, its length rounded up to a whole byte: 19 one-bit
  // samples take 3 bytes. The width is a parameter because the tiles need columns beyond the
  // picture's edge.
  const auto rowOf = [&](int y, int width) {
    std::vector<uint8_t> row(static_cast<size_t>(width * kind.channels * kind.bits + 7) / 8);
    for (int i = 0; i < width * kind.channels; ++i) {
      const int x = i / kind.channels;
      // The remainder runs from 0 to 22, so the ramp covers 0 to 1 with both ends included. Each
      // channel starts 5 steps after the one before: x = 18, y = 0 in channel 1 gives 23, which
      // wraps to 0.
      const double ramp = (x + y * 3 + i % kind.channels * 5) % 23 / 22.0;
      if (kind.format == Sample::kFloat) {
        const float value = x == 2 && y == 1 ? NAN : static_cast<float>(ramp);
        std::memcpy(&row[static_cast<size_t>(i) * 4], &value, 4);
      } else if (kind.bits == 16) {
        const auto value = static_cast<uint16_t>(ramp * 65535);
        std::memcpy(&row[static_cast<size_t>(i) * 2], &value, 2);
      } else {
        // The product is truncated, so a one-bit sample is set only where the ramp is exactly 1:
        // in row 2 that is x = 16, and rows 0 and 1 stay all zero.
        const auto value = static_cast<uint32_t>(ramp * ((1 << kind.bits) - 1));
        const int bit = i * kind.bits;
        // Samples fill a byte from its high bits down, TIFF's default order: at 4 bits, sample 0
        // is shifted by 4 and sample 1 by 0. The OR depends on the row starting out zeroed.
        row[static_cast<size_t>(bit / 8)] |=
            static_cast<uint8_t>(value << (8 - kind.bits - bit % 8));
      }
    }
    return row;
  };
  if (kind.tiled) {
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, kTile);
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, kTile);
    const size_t rowBytes = static_cast<size_t>(kTile * kind.channels * kind.bits / 8);
    for (int tx = 0; tx < kWidth; tx += kTile) {
      // A whole tile is handed to libtiff even though the picture has only 7 rows; rows 7 to 15
      // stay zero.
      std::vector<uint8_t> tile(rowBytes * kTile);
      for (int y = 0; y < kHeight; ++y) {
        // The second tile copies columns 16 to 31, past the picture's 19, so the row is made 35
        // wide to keep the copy inside it.
        const std::vector<uint8_t> row = rowOf(y, kWidth + kTile);
        // rowBytes / kTile is the bytes per pixel, and the division must come first: for 8-bit
        // RGB, 48 / 16 * 16 starts the second tile at byte 48.
        std::memcpy(&tile[rowBytes * static_cast<size_t>(y)], &row[rowBytes / kTile * tx],
                    rowBytes);
      }
      TIFFWriteTile(tiff, tile.data(), static_cast<uint32_t>(tx), 0, 0, 0);
    }
  } else {
    // Seven rows make strips of 3, 3 and 1, so the last strip is a short one.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 3);
    for (int y = 0; y < kHeight; ++y) {
      std::vector<uint8_t> row = rowOf(y, kWidth);
      TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0);
    }
  }
  // Closing writes out what is still buffered and the directory holding the tags, without which
  // the file cannot be read.
  TIFFClose(tiff);
}

// A small OpenEXR of channels, each a ramp over x and y (scene distances 1 to 9 for a Z channel),
// scanline or tiled, float or half.
void writeExr(const std::string& path, const std::vector<std::string>& channels, bool tiled,
              bool half) {
  constexpr int kWidth = 19, kHeight = 7, kTile = 16;
  // Box corners are inclusive, so this spans x 2 to 20 and y -1 to 5: a data window that does not
  // start at the origin and has a negative row.
  const Imath::Box2i window({2, -1}, {2 + kWidth - 1, -1 + kHeight - 1});
  Imf::Header header(window, window);
  if (tiled) header.setTileDescription(Imf::TileDescription(kTile, kTile, Imf::ONE_LEVEL));
  std::vector<float> floats(static_cast<size_t>(kWidth) * kHeight);
  std::vector<Imath::half> halves(floats.size());
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // The far corner, x = 18 and y = 6, gives 1 + 8 * 24 / 26, about 8.4.
      const float value = 1.0f + 8.0f * static_cast<float>(x + y) / (kWidth + kHeight);
      floats[static_cast<size_t>(y) * kWidth + x] = value;
      halves[static_cast<size_t>(y) * kWidth + x] = Imath::half(value);
    }
  }
  Imf::FrameBuffer frame;
  const Imf::PixelType type = half ? Imf::HALF : Imf::FLOAT;
  char* base =
      half ? reinterpret_cast<char*>(halves.data()) : reinterpret_cast<char*>(floats.data());
  const size_t sample = half ? sizeof(Imath::half) : sizeof(float);
  for (const std::string& name : channels) {
    header.channels().insert(name, Imf::Channel(type));
    // Every channel points at the same samples. Make takes the address of the window's first pixel
    // and works out the offset for its (2, -1) corner itself. The slice keeps a bare pointer, so
    // the sample vectors must outlive the writing.
    frame.insert(name, Imf::Slice::Make(type, base, window, sample, sample * kWidth));
  }
  if (tiled) {
    // The header goes to the file as it is opened, so its channels and tile description must be
    // complete by now.
    Imf::TiledOutputFile file(path.c_str(), header);
    file.setFrameBuffer(frame);
    // Tile ranges include their last index: 0 to 1 across and 0 to 0 down here.
    file.writeTiles(0, file.numXTiles() - 1, 0, file.numYTiles() - 1);
  } else {
    Imf::OutputFile file(path.c_str(), header);
    file.setFrameBuffer(frame);
    file.writePixels(kHeight);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: veldot_seed_pictures OUTPUT_DIR\n");
    return 2;
  }
  const std::filesystem::path images = std::filesystem::path(argv[1]) / "images";
  const std::filesystem::path animations = std::filesystem::path(argv[1]) / "animations";
  std::filesystem::create_directories(images);
  std::filesystem::create_directories(animations);
  const auto in = [](const std::filesystem::path& directory, const char* name) {
    return (directory / name).string();
  };
  // The first failure ends the run with status 1 and leaves the seeds already written in place; a
  // wrong argument count gives 2.
  try {
    writeExr(in(images, "exr-z.exr"), {"Z"}, false, false);
    writeExr(in(images, "exr-rgb-half-tiled.exr"), {"B", "G", "R"}, true, true);
    writeExr(in(images, "exr-layered.exr"), {"ViewLayer.Depth.Z", "ViewLayer.Combined.A"}, false,
             true);
    // Neither JPEG size is a multiple of the 8-pixel block, so both files end in partly filled
    // blocks.
    writeStill(in(images, "jpeg-q90.jpg"), stripes(13, 9, 0), "90");
    writeStill(in(images, "jpeg-q5-wide.jpg"), stripes(70, 3, 1), "5");
    writeStill(in(images, "webp-still.webp"), stripes(11, 6, 2));
    writeStill(in(animations, "webp-still.webp"), stripes(6, 5, 3));
    writeAnimation(in(images, "gif-still.gif"), 9, 4, 1);
    writeAnimation(in(animations, "gif-still.gif"), 5, 5, 1);
    writeAnimation(in(images, "gif-animated.gif"), 7, 3, 3);
    writeAnimation(in(animations, "gif-animated.gif"), 8, 6, 3);
    writeAnimation(in(images, "webp-animated.webp"), 7, 3, 2);
    writeAnimation(in(animations, "webp-animated.webp"), 6, 4, 3);
    // Between them these cover each sample width rowOf can pack, with and without alpha, and four
    // compression settings. Only kinds with whole bytes per pixel are tiled.
    const TiffKind tiffs[] = {
        {"tiff-grey8.tif", 1, 8, Sample::kUint, false, COMPRESSION_NONE},
        {"tiff-grey16-deflate.tif", 1, 16, Sample::kUint, false, COMPRESSION_ADOBE_DEFLATE},
        {"tiff-grey-alpha16.tif", 2, 16, Sample::kUint, false, COMPRESSION_LZW},
        {"tiff-rgb8-tiled.tif", 3, 8, Sample::kUint, true, COMPRESSION_PACKBITS},
        {"tiff-rgba8.tif", 4, 8, Sample::kUint, false, COMPRESSION_NONE},
        {"tiff-rgb16.tif", 3, 16, Sample::kUint, false, COMPRESSION_NONE},
        {"tiff-float.tif", 1, 32, Sample::kFloat, false, COMPRESSION_NONE},
        {"tiff-float-tiled.tif", 1, 32, Sample::kFloat, true, COMPRESSION_ADOBE_DEFLATE},
        {"tiff-grey1.tif", 1, 1, Sample::kUint, false, COMPRESSION_NONE},
        {"tiff-grey4.tif", 1, 4, Sample::kUint, false, COMPRESSION_NONE},
    };
    for (const TiffKind& kind : tiffs) writeTiff(in(images, kind.name), kind);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "veldot_seed_pictures: %s\n", failure.what());
    return 1;
  }
  return 0;
}
