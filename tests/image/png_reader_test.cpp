#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "byte_source.h"
#include "png_reader.h"
#include "support/libpng_oracle.h"
#include "support/png_fixture.h"
#include "veldot_host.h"

namespace {

using veldot::host::Image;
using veldot::host::Rgba16;
using veldot::image::decodePng;

struct Kind {
  const char* name;
  int colourType;
  int bitDepth;
  bool interlaced;
};

// Samples that walk through the whole range of the depth.
fixture::PngPlan patterned(const Kind& kind, int width, int height) {
  fixture::PngPlan plan{
      kind.colourType, kind.bitDepth, width, height, kind.interlaced, {}, {}, {}, {}};
  const int count = width * height * fixture::channelsOf(kind.colourType);
  const uint32_t top = (1u << kind.bitDepth) - 1;
  for (int i = 0; i < count; ++i)
    plan.samples.push_back(static_cast<uint16_t>((i * 37u + 5) % (top + 1)));
  if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
    for (uint32_t entry = 0; entry <= top; ++entry) {
      plan.paletteRgb.insert(plan.paletteRgb.end(),
                             {static_cast<uint8_t>(entry * 3), static_cast<uint8_t>(255 - entry),
                              static_cast<uint8_t>(entry * 7)});
    }
    plan.paletteAlpha = {0, 128};  // entries 0 and 1 are transparent and half so
  }
  return plan;
}

// What the reader promises for one pixel of plan.
Rgba16 expectedPixel(const fixture::PngPlan& plan, int index) {
  const int channels = fixture::channelsOf(plan.colourType);
  const uint16_t* s = &plan.samples[static_cast<std::size_t>(index) * channels];
  const uint32_t top = (1u << plan.bitDepth) - 1;
  const auto full = [&](uint32_t v) { return static_cast<uint16_t>(v * 65535u / top); };
  switch (plan.colourType) {
    case PNG_COLOR_TYPE_GRAY:
      return {full(s[0]), full(s[0]), full(s[0]), 65535};
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return {full(s[0]), full(s[0]), full(s[0]), full(s[1])};
    case PNG_COLOR_TYPE_RGB:
      return {full(s[0]), full(s[1]), full(s[2]), 65535};
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return {full(s[0]), full(s[1]), full(s[2]), full(s[3])};
    default: {
      const uint8_t* rgb = &plan.paletteRgb[s[0] * 3u];
      const uint16_t alpha =
          s[0] < plan.paletteAlpha.size() ? plan.paletteAlpha[s[0]] * 257 : 65535;
      return {static_cast<uint16_t>(rgb[0] * 257), static_cast<uint16_t>(rgb[1] * 257),
              static_cast<uint16_t>(rgb[2] * 257), alpha};
    }
  }
}

const Kind kKinds[] = {
    {"grey1", PNG_COLOR_TYPE_GRAY, 1, false},
    {"grey2", PNG_COLOR_TYPE_GRAY, 2, false},
    {"grey4", PNG_COLOR_TYPE_GRAY, 4, false},
    {"grey8", PNG_COLOR_TYPE_GRAY, 8, false},
    {"grey16", PNG_COLOR_TYPE_GRAY, 16, false},
    {"greyAlpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
    {"greyAlpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false},
    {"rgb8", PNG_COLOR_TYPE_RGB, 8, false},
    {"rgb16", PNG_COLOR_TYPE_RGB, 16, false},
    {"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false},
    {"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false},
    {"palette1", PNG_COLOR_TYPE_PALETTE, 1, false},
    {"palette2", PNG_COLOR_TYPE_PALETTE, 2, false},
    {"palette4", PNG_COLOR_TYPE_PALETTE, 4, false},
    {"palette8", PNG_COLOR_TYPE_PALETTE, 8, false},
    {"interlacedGrey16", PNG_COLOR_TYPE_GRAY, 16, true},
    {"interlacedPalette4", PNG_COLOR_TYPE_PALETTE, 4, true},
};

TEST(PngReader, DecodesEveryColourTypeAndDepthToRgba16) {
  for (const Kind& kind : kKinds) {
    const fixture::PngPlan plan = patterned(kind, 13, 5);  // odd width: rows end mid-byte
    const Image image = decodePng(fixture::encodePng(plan), kind.name);
    ASSERT_EQ(image.width, 13) << kind.name;
    ASSERT_EQ(image.height, 5) << kind.name;
    for (int i = 0; i < 13 * 5; ++i) {
      ASSERT_EQ(image.pixels[i], expectedPixel(plan, i)) << kind.name << " pixel " << i;
    }
  }
}

// The file read through the streaming decoder in bands of band rows (the last one shorter).
Image readInBands(const std::vector<uint8_t>& bytes, int band) {
  const auto decoder = veldot::image::openPng(
      veldot::image::ByteSource::overMemory(bytes.data(), bytes.size(), "x"));
  Image image(decoder->width(), decoder->height());
  for (int y = 0; y < image.height; y += band) {
    decoder->read(&image.at(0, y), std::min(band, image.height - y));
  }
  return image;
}

// Every colour type and depth, with and without tRNS, interlaced or not: what libpng's own
// transforms make of the file.
TEST(PngReader, ReadsWhatLibpngsOwnDecodingReads) {
  const Kind kinds[] = {
      {"grey", PNG_COLOR_TYPE_GRAY, 1, false},
      {"grey", PNG_COLOR_TYPE_GRAY, 2, false},
      {"grey", PNG_COLOR_TYPE_GRAY, 4, false},
      {"grey", PNG_COLOR_TYPE_GRAY, 8, false},
      {"grey", PNG_COLOR_TYPE_GRAY, 16, false},
      {"greyAlpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
      {"greyAlpha", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false},
      {"rgb", PNG_COLOR_TYPE_RGB, 8, false},
      {"rgb", PNG_COLOR_TYPE_RGB, 16, false},
      {"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8, false},
      {"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 16, false},
      {"palette", PNG_COLOR_TYPE_PALETTE, 1, false},
      {"palette", PNG_COLOR_TYPE_PALETTE, 2, false},
      {"palette", PNG_COLOR_TYPE_PALETTE, 4, false},
      {"palette", PNG_COLOR_TYPE_PALETTE, 8, false},
  };
  for (Kind kind : kinds) {
    for (bool interlaced : {false, true}) {
      for (bool transparency : {false, true}) {
        if (transparency && (kind.colourType & PNG_COLOR_MASK_ALPHA) != 0) continue;
        for (int width : {1, 13, 64}) {
          kind.interlaced = interlaced;
          fixture::PngPlan plan = patterned(kind, width, 9);
          if (kind.colourType == PNG_COLOR_TYPE_PALETTE && !transparency) plan.paletteAlpha = {};
          if (transparency && kind.colourType == PNG_COLOR_TYPE_GRAY) {
            plan.transparent = {plan.samples[1]};
          } else if (transparency && kind.colourType == PNG_COLOR_TYPE_RGB) {
            plan.transparent = {plan.samples[3], plan.samples[4], plan.samples[5]};
          }
          const std::vector<uint8_t> file = fixture::encodePng(plan);
          const std::string what = std::string(kind.name) + std::to_string(kind.bitDepth) +
                                   (interlaced ? " interlaced" : "") +
                                   (transparency ? " tRNS" : "") + " width " +
                                   std::to_string(width);
          const Image whole = decodePng(file, "x.png");
          ASSERT_EQ(whole.pixels, oracle::decodeRgba16(file).pixels) << what;
          for (int band : {1, 4}) ASSERT_EQ(readInBands(file, band).pixels, whole.pixels) << what;
        }
      }
    }
  }
}

std::string failureOf(const std::vector<uint8_t>& bytes) {
  try {
    decodePng(bytes, "x.png");
  } catch (const veldot::host::Error& failure) {
    EXPECT_EQ(failure.kind(), veldot::host::ErrorKind::kInput);
    return failure.what();
  }
  return "no failure";
}

TEST(PngReader, RejectsTruncatedFilesWhereverTheyAreCut) {
  const std::vector<uint8_t> whole =
      fixture::encodePng(patterned({"rgb8", PNG_COLOR_TYPE_RGB, 8, false}, 40, 30));
  // In the header, in the image data, and in the last image data chunk's checksum.
  for (std::size_t keep : {std::size_t{20}, std::size_t{40}, whole.size() / 2, whole.size() - 13}) {
    const std::vector<uint8_t> cut(whole.begin(),
                                   whole.begin() + static_cast<std::ptrdiff_t>(keep));
    EXPECT_EQ(failureOf(cut), "x.png: truncated PNG: the file ends before the picture does")
        << keep;
  }
}

// Every row is there when only the end chunk is missing: the picture is taken as it is. Cut
// inside the end chunk, or anywhere before it, the file is truncated.
TEST(PngReader, TakesAFileThatEndsWhereItsEndChunkWouldBegin) {
  for (bool interlaced : {false, true}) {
    const std::vector<uint8_t> whole =
        fixture::encodePng(patterned({"grey4", PNG_COLOR_TYPE_GRAY, 4, interlaced}, 21, 17));
    const std::vector<uint8_t> noEnd(whole.begin(), whole.end() - 12);
    EXPECT_EQ(decodePng(noEnd, "x.png").pixels, decodePng(whole, "x.png").pixels);
    for (std::size_t cut : {std::size_t{4}, std::size_t{13}}) {
      const std::vector<uint8_t> bytes(whole.begin(),
                                       whole.end() - static_cast<std::ptrdiff_t>(cut));
      EXPECT_EQ(failureOf(bytes), "x.png: truncated PNG: the file ends before the picture does")
          << cut;
    }
  }
}

TEST(PngReader, RejectsCorruptFilesWithTheReason) {
  const std::vector<uint8_t> whole =
      fixture::encodePng(patterned({"grey8", PNG_COLOR_TYPE_GRAY, 8, false}, 16, 16));
  std::vector<uint8_t> badCrc = whole;
  badCrc[20] ^= 0x01;  // inside IHDR
  const std::vector<uint8_t> badData =
      fixture::withChunkData(whole, "IDAT", {0x78, 0x9C, 0xFF, 0xFF, 0xFF});
  const std::vector<uint8_t> badSize =
      fixture::withChunkData(whole, "IHDR", {0, 0, 0, 0, 0, 0, 0, 16, 8, 0, 0, 0, 0});  // width 0
  std::vector<uint8_t> badEnd = whole;
  badEnd.back() ^= 0x01;  // the end chunk's CRC: found after every row is read
  for (const auto& bytes : {badCrc, badData, badSize, badEnd}) {
    EXPECT_EQ(failureOf(bytes).rfind("x.png: corrupt PNG (", 0), 0u) << failureOf(bytes);
  }
}

TEST(PngReader, RejectsSidesBeyondTheWindowBeforeDecoding) {
  const std::vector<uint8_t> whole =
      fixture::encodePng(patterned({"grey1", PNG_COLOR_TYPE_GRAY, 1, false}, 8, 8));
  // 40000 x 8, a header only: the reader must answer from the header alone.
  const std::vector<uint8_t> wide =
      fixture::withChunkData(whole, "IHDR", {0, 0, 0x9C, 0x40, 0, 0, 0, 8, 1, 0, 0, 0, 0});
  EXPECT_EQ(failureOf(wide),
            "x.png: the picture is 40000x8 pixels; veldot takes sides up to 32767");
}

// png with a chunk of type and data put in before the first chunk of type before.
std::vector<uint8_t> withChunkBefore(const std::vector<uint8_t>& png, const char* before,
                                     const std::string& type, const std::string& data) {
  std::size_t at = 8;  // past the signature
  while (std::string(png.begin() + at + 4, png.begin() + at + 8) != before) {
    const std::size_t length = std::size_t{png[at]} << 24 | std::size_t{png[at + 1]} << 16 |
                               std::size_t{png[at + 2]} << 8 | png[at + 3];
    at += 12 + length;
  }
  std::vector<uint8_t> chunk;
  for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(uint8_t(data.size() >> shift));
  chunk.insert(chunk.end(), type.begin(), type.end());
  chunk.insert(chunk.end(), data.begin(), data.end());
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), chunk.data() + 4, uInt(chunk.size() - 4));
  for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(uint8_t(crc >> shift));
  std::vector<uint8_t> out = png;
  out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), chunk.begin(), chunk.end());
  return out;
}

TEST(PngReader, ReportsTheTextNotesBeforeTheImageDataOnOpening) {
  std::vector<uint8_t> png =
      fixture::encodePng(patterned({"grey8", PNG_COLOR_TYPE_GRAY, 8, false}, 16, 16));
  using namespace std::string_literals;
  std::vector<uint8_t> packed(64);
  uLongf packedSize = packed.size();
  ASSERT_EQ(compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>("packed text"), 11),
            Z_OK);
  png = withChunkBefore(png, "IDAT", "tEXt", "Software\0veldot stereogram"s);
  png = withChunkBefore(png, "IDAT", "zTXt",
                        "Comment\0\0"s + std::string(packed.begin(), packed.begin() + packedSize));
  png = withChunkBefore(png, "IDAT", "iTXt", "Title\0\0\0en\0Titel\0\xC3\xBC"s);
  // After the image data: not known until every row is read, so not among the notes.
  png = withChunkBefore(png, "IEND", "tEXt", "Author\0late"s);
  const auto decoder = veldot::image::openPng(
      veldot::image::ByteSource::overMemory(png.data(), png.size(), "x.png"));
  const std::vector<veldot::image::PictureNote> notes = decoder->notes();
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].keyword, "Software");
  EXPECT_EQ(notes[0].text, "veldot stereogram");
  EXPECT_EQ(notes[1].keyword, "Comment");
  EXPECT_EQ(notes[1].text, "packed text");
  EXPECT_EQ(notes[2].keyword, "Title");
  EXPECT_EQ(notes[2].text, "\xC3\xBC");
  EXPECT_TRUE(veldot::image::holdsStereogramNote(notes));
  EXPECT_FALSE(veldot::image::holdsStereogramNote({notes[1], notes[2]}));
  // The pixels are read as without the notes.
  EXPECT_EQ(
      veldot::image::decodeRemainingRows(*decoder).pixels,
      decodePng(fixture::encodePng(patterned({"grey8", PNG_COLOR_TYPE_GRAY, 8, false}, 16, 16)),
                "y.png")
          .pixels);
}

}  // namespace
