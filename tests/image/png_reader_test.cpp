/*
 * Checks a PNG decoder against two references: pixels worked out here from a plan's samples, and
 * what libpng itself makes of the same bytes. Test files are built from a plan, then cut, patched
 * or reassembled chunk by chunk to reach the edge cases. Many tests run a file under both
 * inflation modes, which must agree on pixels and on error messages. Pictures are read whole, in
 * bands, or as compact rows that a second decoder widens. Failures are caught as host errors and
 * compared by their text, so the wording of messages is part of what is tested.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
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
using veldot::image::PngInflation;

// Small files are inflated whole unless told otherwise; every test of the pixels and the
// messages holds both ways to the same answers.
constexpr PngInflation kInflations[] = {PngInflation::kWholeWhereSmall, PngInflation::kRowByRow};

// Streamed straight after other text in a failure message, hence the leading space.
std::string nameOf(PngInflation inflation) {
  return inflation == PngInflation::kRowByRow ? " row by row" : " whole";
}

// One line of a test table, which patterned() turns into a plan. The name is only a label: it goes
// into failure messages and, in one test, stands in for the file name.
struct Kind {
  const char* name;
  int colourType;
  int bitDepth;
  bool interlaced;
};

// Samples that walk through the whole range of the depth.
fixture::PngPlan patterned(const Kind& kind, int width, int height) {
  // The lists start empty. Samples and palette are filled below; a test that wants a transparent
  // grey or RGB colour sets it on the returned plan.
  fixture::PngPlan plan{
      kind.colourType, kind.bitDepth, width, height, kind.interlaced, {}, {}, {}, {}};
  const int count = width * height * fixture::channelsOf(kind.colourType);
  const uint32_t top = (1u << kind.bitDepth) - 1;
  // The modulus is a power of two and 37 is odd, so top + 1 samples in a row take each value once.
  // At 2 bits the samples run 1, 2, 3, 0 and then repeat. A small 16-bit picture has too few
  // samples to meet all 65536 values.
  for (int i = 0; i < count; ++i)
    plan.samples.push_back(static_cast<uint16_t>((i * 37u + 5) % (top + 1)));
  if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
    // One entry for each value a sample can take, so no sample points past the palette. The
    // products wrap at 256: entry 100 gets red 300 - 256 = 44, green 155 and blue 700 - 512 = 188.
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
  // Samples lie interleaved, pixel after pixel: with three channels, pixel 2 starts at sample 6.
  const uint16_t* s = &plan.samples[static_cast<std::size_t>(index) * channels];
  const uint32_t top = (1u << plan.bitDepth) - 1;
  // Scales a sample to 16 bits. The division is exact at each PNG depth, since 65535 is a multiple
  // of 1, 3, 15, 255 and 65535: a 2-bit 2 becomes 2 * 21845 = 43690. The largest product, 65535 *
  // 65535, still fits in 32 unsigned bits.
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
      // For a palette picture the sample is an index, not a brightness, so it is not scaled. The
      // 8-bit palette values are widened by 257, which takes 255 to 65535 and 128 to 32896.
      // Entries beyond the alpha list are opaque, as PNG lays down for a short tRNS chunk.
      const uint8_t* rgb = &plan.paletteRgb[s[0] * 3u];
      const uint16_t alpha =
          s[0] < plan.paletteAlpha.size() ? plan.paletteAlpha[s[0]] * 257 : 65535;
      return {static_cast<uint16_t>(rgb[0] * 257), static_cast<uint16_t>(rgb[1] * 257),
              static_cast<uint16_t>(rgb[2] * 257), alpha};
    }
  }
}

// The depths PNG allows for each colour type, plus two interlaced kinds: one with two-byte samples
// and one with samples packed two to a byte.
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
    // No inflation is named, so this runs in the default mode only; the comparison with libpng
    // below covers both.
    const Image image = decodePng(fixture::encodePng(plan), kind.name);
    ASSERT_EQ(image.width, 13) << kind.name;
    ASSERT_EQ(image.height, 5) << kind.name;
    // ASSERT rather than EXPECT, so that a wrong decoder reports its first bad pixel and not all
    // 65 of each kind.
    for (int i = 0; i < 13 * 5; ++i) {
      ASSERT_EQ(image.pixels[i], expectedPixel(plan, i)) << kind.name << " pixel " << i;
    }
  }
}

// The file read through the streaming decoder in bands of band rows (the last one shorter);
// compact: in the rows' compact form, where they have one, each band widened afterwards by a
// copy of the decoder made before the first read (as a forked worker holds one).
Image readInBands(const std::vector<uint8_t>& bytes, int band, PngInflation inflation,
                  bool compact = false, int* compactReads = nullptr) {
  // Two decoders are opened over the same bytes. Only this one reads rows; the widener never does,
  // so widening has to work from what opening the file alone makes known.
  const auto decoder = veldot::image::openPng(
      veldot::image::ByteSource::overMemory(bytes.data(), bytes.size(), "x"), inflation);
  // Zero means the rows have no compact form, or that none was asked for. Either way the loop
  // falls back to plain reads, and compactReads is left alone.
  const std::size_t rowBytes = compact ? decoder->compactRowBytes() : 0;
  const auto widener = veldot::image::openPng(
      veldot::image::ByteSource::overMemory(bytes.data(), bytes.size(), "x"), inflation);
  Image image(decoder->width(), decoder->height());
  // Holds one band and is used again for the next, so each band must be widened before the next
  // readCompact overwrites it.
  std::vector<uint8_t> rows(rowBytes * static_cast<std::size_t>(band));
  for (int y = 0; y < image.height; y += band) {
    // Nine rows in bands of four are read as 4, 4 and 1.
    const int count = std::min(band, image.height - y);
    if (rowBytes == 0) {
      decoder->read(&image.at(0, y), count);
      continue;
    }
    decoder->readCompact(rows.data(), count);
    widener->widenCompact(rows.data(), count, &image.at(0, y));
    // Counts bands, not pictures; the caller uses it to see that the compact path ran at all.
    if (compactReads != nullptr) ++*compactReads;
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
  // Summed over the whole table, because a kind without a compact form quietly takes the plain
  // path and would pass without testing anything compact.
  int compactReads = 0;
  // Taken by value, as the loops below set its interlaced flag.
  for (Kind kind : kinds) {
    for (bool interlaced : {false, true}) {
      for (bool transparency : {false, true}) {
        // PNG forbids tRNS where the pixels carry their own alpha channel, so those combinations
        // are left out.
        if (transparency && (kind.colourType & PNG_COLOR_MASK_ALPHA) != 0) continue;
        // At width 1 the interlacing passes that start at columns 4, 2 and 1 have no pixels. At
        // 13, rows of less than 8 bits end inside a byte; at 64, they fill their bytes exactly.
        for (int width : {1, 13, 64}) {
          kind.interlaced = interlaced;
          fixture::PngPlan plan = patterned(kind, width, 9);
          // patterned() gives palettes two alpha entries, so the run without transparency has to
          // clear them.
          if (kind.colourType == PNG_COLOR_TYPE_PALETTE && !transparency) plan.paletteAlpha = {};
          if (transparency && kind.colourType == PNG_COLOR_TYPE_GRAY) {
            // The transparent value is copied from the picture's second pixel, so at least that
            // pixel must come out transparent. At 8 bits it is 37 + 5 = 42.
            plan.transparent = {plan.samples[1]};
          } else if (transparency && kind.colourType == PNG_COLOR_TYPE_RGB) {
            // Samples 3 to 5 are the second pixel, at 8 bits 116, 153 and 190. A pixel is
            // transparent only if all three match.
            plan.transparent = {plan.samples[3], plan.samples[4], plan.samples[5]};
          }
          const std::vector<uint8_t> file = fixture::encodePng(plan);
          const std::string what = std::string(kind.name) + std::to_string(kind.bitDepth) +
                                   (interlaced ? " interlaced" : "") +
                                   (transparency ? " tRNS" : "") + " width " +
                                   std::to_string(width);
          // Worked out once for each file, as the answer may not depend on inflation, band or
          // compact form.
          const std::vector<Rgba16> expected = oracle::decodeRgba16(file).pixels;
          for (PngInflation inflation : kInflations) {
            ASSERT_EQ(decodePng(file, "x.png", inflation).pixels, expected)
                << what << nameOf(inflation);
            for (int band : {1, 4}) {
              for (bool compact : {false, true}) {
                ASSERT_EQ(readInBands(file, band, inflation, compact, &compactReads).pixels,
                          expected)
                    << what << nameOf(inflation) << (compact ? " compact" : "");
              }
            }
          }
        }
      }
    }
  }
  EXPECT_GT(compactReads, 0);  // the 8- and 16-bit rows widened here have a compact form
}

// Decodes bytes and hands back the error's message, checking on the way that the error is blamed
// on the input. A file that decodes gives "no failure", which no expected message equals, so the
// comparison in the test then fails. An exception of another type is not caught here and fails the
// test by itself.
std::string failureOf(const std::vector<uint8_t>& bytes,
                      PngInflation inflation = PngInflation::kWholeWhereSmall) {
  try {
    decodePng(bytes, "x.png", inflation);
  } catch (const veldot::host::Error& failure) {
    EXPECT_EQ(failure.kind(), veldot::host::ErrorKind::kInput);
    return failure.what();
  }
  return "no failure";
}

TEST(PngReader, RejectsTruncatedFilesWhereverTheyAreCut) {
  // The signature takes 8 bytes and IHDR 25, so the first chunk ends at byte 33. Keeping 20 bytes
  // leaves the width but not the height; keeping 40 stops inside the type of the chunk that
  // follows.
  const std::vector<uint8_t> whole =
      fixture::encodePng(patterned({"rgb8", PNG_COLOR_TYPE_RGB, 8, false}, 40, 30));
  // In the header, in the image data, and in the last image data chunk's checksum.
  for (std::size_t keep : {std::size_t{20}, std::size_t{40}, whole.size() / 2, whole.size() - 13}) {
    const std::vector<uint8_t> cut(whole.begin(),
                                   whole.begin() + static_cast<std::ptrdiff_t>(keep));
    for (PngInflation inflation : kInflations) {
      EXPECT_EQ(failureOf(cut, inflation),
                "x.png: truncated PNG: the file ends before the picture does")
          << keep << nameOf(inflation);
    }
  }
}

// Every row is there when only the end chunk is missing: the picture is taken as it is. Cut
// inside the end chunk, or anywhere before it, the file is truncated.
TEST(PngReader, TakesAFileThatEndsWhereItsEndChunkWouldBegin) {
  for (bool interlaced : {false, true}) {
    const std::vector<uint8_t> whole =
        fixture::encodePng(patterned({"grey4", PNG_COLOR_TYPE_GRAY, 4, interlaced}, 21, 17));
    // An empty IEND is 12 bytes: length, type and CRC of 4 each. Dropping exactly these leaves the
    // chunk before it complete.
    const std::vector<uint8_t> noEnd(whole.begin(), whole.end() - 12);
    EXPECT_EQ(decodePng(noEnd, "x.png").pixels, decodePng(whole, "x.png").pixels);
    // Cutting 4 takes only the CRC of IEND. Cutting 13 takes all of IEND and the last CRC byte of
    // the chunk before it.
    for (std::size_t cut : {std::size_t{4}, std::size_t{13}}) {
      const std::vector<uint8_t> bytes(whole.begin(),
                                       whole.end() - static_cast<std::ptrdiff_t>(cut));
      EXPECT_EQ(failureOf(bytes), "x.png: truncated PNG: the file ends before the picture does")
          << cut;
    }
  }
  // The same for a file inflated whole, or not.
  const std::vector<uint8_t> whole =
      fixture::encodePng(patterned({"grey16", PNG_COLOR_TYPE_GRAY, 16, false}, 21, 17));
  const std::vector<uint8_t> noEnd(whole.begin(), whole.end() - 12);
  for (PngInflation inflation : kInflations) {
    // Compared with libpng's reading of the complete file, so both modes are held to an outside
    // answer and not just to each other.
    EXPECT_EQ(decodePng(noEnd, "x.png", inflation).pixels, oracle::decodeRgba16(whole).pixels)
        << nameOf(inflation);
    for (std::size_t cut : {std::size_t{4}, std::size_t{13}}) {
      const std::vector<uint8_t> bytes(whole.begin(),
                                       whole.end() - static_cast<std::ptrdiff_t>(cut));
      EXPECT_EQ(failureOf(bytes, inflation),
                "x.png: truncated PNG: the file ends before the picture does")
          << cut << nameOf(inflation);
    }
  }
}

TEST(PngReader, RejectsCorruptFilesWithTheReason) {
  const std::vector<uint8_t> whole =
      fixture::encodePng(patterned({"grey8", PNG_COLOR_TYPE_GRAY, 8, false}, 16, 16));
  std::vector<uint8_t> badCrc = whole;
  // Byte 20 is the top byte of the height. The stored CRC stays as it was, so the file must be
  // refused as corrupt and not as a very tall picture.
  badCrc[20] ^= 0x01;  // inside IHDR
  // The zlib header is well formed, but the first deflate block has the reserved type 3, so the
  // fault comes to light on inflating.
  const std::vector<uint8_t> badData =
      fixture::withChunkData(whole, "IDAT", {0x78, 0x9C, 0xFF, 0xFF, 0xFF});
  const std::vector<uint8_t> badSize =
      fixture::withChunkData(whole, "IHDR", {0, 0, 0, 0, 0, 0, 0, 16, 8, 0, 0, 0, 0});  // width 0
  std::vector<uint8_t> badEnd = whole;
  badEnd.back() ^= 0x01;  // the end chunk's CRC: found after every row is read
  for (const auto& bytes : {badCrc, badData, badSize, badEnd}) {
    for (PngInflation inflation : kInflations) {
      // rfind from position 0 can only match at the start, which makes it a test of the prefix.
      // The reason inside the brackets differs from case to case and is not pinned here.
      EXPECT_EQ(failureOf(bytes, inflation).rfind("x.png: corrupt PNG (", 0), 0u)
          << failureOf(bytes, inflation) << nameOf(inflation);
    }
  }
}

TEST(PngReader, RejectsSidesBeyondTheWindowBeforeDecoding) {
  // The image data stays that of an 8x8 picture. A reader that went on to the rows would meet too
  // little data and give another message than the one about the sides.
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
  // A chunk is length, type, data and CRC, so the next one starts 12 + length bytes on: from IHDR
  // at 8, with 13 bytes of data, to 33. The walk ends only on finding the type, so png must hold a
  // chunk of type before.
  std::size_t at = 8;  // past the signature
  while (std::string(png.begin() + at + 4, png.begin() + at + 8) != before) {
    const std::size_t length = std::size_t{png[at]} << 24 | std::size_t{png[at + 1]} << 16 |
                               std::size_t{png[at + 2]} << 8 | png[at + 3];
    at += 12 + length;
  }
  std::vector<uint8_t> chunk;
  // Lengths are stored with the highest byte first; the cast keeps the low 8 bits of each shift. A
  // length of 300 becomes 0, 0, 1, 44.
  for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(uint8_t(data.size() >> shift));
  chunk.insert(chunk.end(), type.begin(), type.end());
  chunk.insert(chunk.end(), data.begin(), data.end());
  // The CRC covers type and data but not the length, hence the 4 bytes skipped.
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
  // On the way in this is the room in the buffer, on the way out the bytes used. The 11 characters
  // are passed without the closing NUL, so it is not part of the text read back.
  uLongf packedSize = packed.size();
  ASSERT_EQ(compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>("packed text"), 11),
            Z_OK);
  // The s suffix keeps the NULs inside the literal; a plain literal would end at the first. Each
  // chunk goes directly before the first IDAT and so after the ones put in earlier, which fixes
  // the order of the notes checked below.
  png = withChunkBefore(png, "IDAT", "tEXt", "Software\0veldot stereogram"s);
  png = withChunkBefore(png, "IDAT", "zTXt",
                        "Comment\0\0"s + std::string(packed.begin(), packed.begin() + packedSize));
  // After the keyword's NUL come the two zero bytes for uncompressed text, then the language, the
  // translated keyword and the text in UTF-8.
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
  // Without the Software note the others must not pass for a stereogram's.
  EXPECT_FALSE(veldot::image::holdsStereogramNote({notes[1], notes[2]}));
  // The pixels are read as without the notes.
  EXPECT_EQ(
      veldot::image::decodeRemainingRows(*decoder).pixels,
      decodePng(fixture::encodePng(patterned({"grey8", PNG_COLOR_TYPE_GRAY, 8, false}, 16, 16)),
                "y.png")
          .pixels);
}

// A chunk of type and data, its length and CRC in place.
std::vector<uint8_t> chunkOf(const std::string& type, const std::vector<uint8_t>& data) {
  // Empty data is allowed and gives 12 bytes, with a CRC over the type alone.
  std::vector<uint8_t> chunk;
  for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(uint8_t(data.size() >> shift));
  chunk.insert(chunk.end(), type.begin(), type.end());
  chunk.insert(chunk.end(), data.begin(), data.end());
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), chunk.data() + 4, uInt(chunk.size() - 4));
  for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(uint8_t(crc >> shift));
  return chunk;
}

// png with its image data replaced by stream, cut into IDAT chunks of pieceSize bytes after an
// empty one.
std::vector<uint8_t> withImageData(const std::vector<uint8_t>& png,
                                   const std::vector<uint8_t>& stream, std::size_t pieceSize) {
  std::vector<uint8_t> out(png.begin(), png.begin() + 8);
  bool placed = false;
  for (std::size_t at = 8; at < png.size();) {
    const std::size_t length = std::size_t{png[at]} << 24 | std::size_t{png[at + 1]} << 16 |
                               std::size_t{png[at + 2]} << 8 | png[at + 3];
    const std::string type(png.begin() + at + 4, png.begin() + at + 8);
    // Other chunks are copied byte for byte with their CRCs. The whole new stream goes where the
    // first IDAT stood and later IDATs are dropped, which keeps the image data chunks next to each
    // other, as PNG requires.
    if (type != "IDAT") {
      out.insert(out.end(), png.begin() + at, png.begin() + at + 12 + length);
    } else if (!placed) {
      placed = true;
      const std::vector<uint8_t> empty = chunkOf("IDAT", {});
      out.insert(out.end(), empty.begin(), empty.end());
      // A stream of 25 bytes in pieces of 10 gives chunks of 10, 10 and 5. pieceSize must be above
      // 0 or the loop would not advance.
      for (std::size_t from = 0; from < stream.size(); from += pieceSize) {
        const std::size_t to = std::min(stream.size(), from + pieceSize);
        const std::vector<uint8_t> piece =
            chunkOf("IDAT", {stream.begin() + from, stream.begin() + to});
        out.insert(out.end(), piece.begin(), piece.end());
      }
    }
    at += 12 + length;
  }
  return out;
}

std::vector<uint8_t> zlibOf(const std::vector<uint8_t>& raw) {
  // compressBound gives the largest size the result can have; the resize below cuts the buffer to
  // what compress really wrote.
  std::vector<uint8_t> stream(compressBound(uLong(raw.size())));
  uLongf size = stream.size();
  EXPECT_EQ(compress(stream.data(), &size, raw.data(), uLong(raw.size())), Z_OK);
  stream.resize(size);
  return stream;
}

// height rows of rowBytes random bytes, row y under filter (y + firstFilter) % 5.
std::vector<uint8_t> filteredRows(std::size_t rowBytes, int height, int firstFilter) {
  // Seeded from the arguments, so a failing case gives the same bytes on the next run.
  std::mt19937 random(static_cast<unsigned>(rowBytes * 31 + height * 7 + firstFilter));
  std::vector<uint8_t> raw;
  for (int y = 0; y < height; ++y) {
    // Any bytes are valid as filtered data, because undoing a filter adds modulo 256. Only this
    // leading byte has to be in range, 0 to 4.
    raw.push_back(static_cast<uint8_t>((y + firstFilter) % 5));
    for (std::size_t i = 0; i < rowBytes; ++i) raw.push_back(static_cast<uint8_t>(random()));
  }
  return raw;
}

// Every filter on every row layout inflated whole, the first row's too (whose row above is
// zeros), over image data in chunks of every size: what libpng makes of the file.
TEST(PngReader, UndoesEveryFilterAsLibpngDoes) {
  const Kind kinds[] = {
      {"grey8", PNG_COLOR_TYPE_GRAY, 8, false},
      {"grey16", PNG_COLOR_TYPE_GRAY, 16, false},
      {"greyAlpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
      {"greyAlpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false},
      {"rgb8", PNG_COLOR_TYPE_RGB, 8, false},
      {"rgb16", PNG_COLOR_TYPE_RGB, 16, false},
      {"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false},
      {"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false},
  };
  for (const Kind& kind : kinds) {
    // At width 1 there is no pixel to the left, so the filters that use one work with zeros
    // throughout.
    for (int width : {1, 3, 8, 21}) {
      for (int firstFilter = 0; firstFilter < 5; ++firstFilter) {
        // All kinds here have whole-byte samples, so the division is exact: 3 pixels of rgb16 make
        // 3 * 3 * 16 / 8 = 18 bytes.
        const std::size_t rowBytes = static_cast<std::size_t>(width) *
                                     fixture::channelsOf(kind.colourType) * kind.bitDepth / 8;
        const std::vector<uint8_t> stream = zlibOf(filteredRows(rowBytes, 7, firstFilter));
        for (std::size_t pieceSize : {std::size_t{1}, std::size_t{7}, stream.size()}) {
          // patterned() serves only for the header here; its image data is thrown away for the
          // random stream.
          const std::vector<uint8_t> file =
              withImageData(fixture::encodePng(patterned(kind, width, 7)), stream, pieceSize);
          const std::string what = std::string(kind.name) + " width " + std::to_string(width) +
                                   " first filter " + std::to_string(firstFilter) + " pieces " +
                                   std::to_string(pieceSize);
          const std::vector<Rgba16> expected = oracle::decodeRgba16(file).pixels;
          ASSERT_EQ(decodePng(file, "x.png").pixels, expected) << what;
          // Seven rows in bands of 3, so filters that look at the row above must also find it
          // across the edge of a band.
          ASSERT_EQ(readInBands(file, 3, PngInflation::kWholeWhereSmall).pixels, expected) << what;
        }
      }
    }
  }
}

// Rows of more than 8 MiB, whose buffer is prepared on several threads, inflated whole.
TEST(PngReader, ReadsABigPictureWholeAsLibpngDoes) {
  // 2048 samples of 2 bytes over 2100 rows are 8601600 bytes, a little more than the 8388608 of 8
  // MiB. A smaller picture would miss the threaded path.
  const std::vector<uint8_t> file =
      fixture::encodePng(patterned({"grey16", PNG_COLOR_TYPE_GRAY, 16, false}, 2048, 2100));
  EXPECT_EQ(readInBands(file, 64, PngInflation::kWholeWhereSmall).pixels,
            oracle::decodeRgba16(file).pixels);
}

// The message, or the pixels, a file gives.
std::pair<std::string, std::vector<Rgba16>> outcomeOf(const std::vector<uint8_t>& bytes,
                                                      PngInflation inflation) {
  // Exactly one half is filled for a picture with pixels: an empty message means success.
  // Comparing two pairs thus compares both whether decoding failed and how.
  try {
    return {"", decodePng(bytes, "x.png", inflation).pixels};
  } catch (const veldot::host::Error& failure) {
    return {failure.what(), {}};
  }
}

// Image data that is not as a well-made file's: inflated whole or row by row, the same pixels
// or the same message, libpng's.
TEST(PngReader, GivesLibpngsWordOnFaultyImageDataEitherWay) {
  const Kind kind{"grey16", PNG_COLOR_TYPE_GRAY, 16, false};
  const std::vector<uint8_t> plain = fixture::encodePng(patterned(kind, 9, 6));
  // Nine 16-bit pixels make 18 bytes, 19 with the filter byte. The offsets below count in these
  // rows of 19.
  const std::vector<uint8_t> raw = filteredRows(18, 6, 2);
  const std::vector<uint8_t> stream = zlibOf(raw);
  const auto withStream = [&](const std::vector<uint8_t>& data) {
    return withImageData(plain, data, 10);
  };
  const auto withRaw = [&](std::vector<uint8_t> rows) { return withStream(zlibOf(rows)); };

  std::vector<uint8_t> badFilter = raw;
  // The filter byte of row 3, set one past the last filter type PNG defines.
  badFilter[3 * 19] = 5;
  std::vector<uint8_t> trailing = stream;
  trailing.insert(trailing.end(), {0, 0, 0});
  std::vector<uint8_t> badAdler = stream;
  badAdler.back() ^= 0x01;
  std::vector<uint8_t> longer = raw;
  longer.insert(longer.end(), raw.begin(), raw.begin() + 19);
  const std::vector<uint8_t> shorter(raw.begin(), raw.end() - 19);
  std::vector<uint8_t> badIdatCrc = withStream(stream);
  // Signature 8, IHDR 25 and the empty IDAT 12 lead to the first piece. In it, length 4, type 4
  // and data 10 come before the CRC, whose last byte is at 21. A change of the piece size in
  // withStream moves this offset.
  badIdatCrc[8 + 25 + 12 + 21] ^= 0x01;  // the first piece after the empty chunk
  std::vector<uint8_t> afterEnd = withStream(stream);
  afterEnd.insert(afterEnd.end(), {1, 2, 3});
  using namespace std::string_literals;

  const std::pair<const char*, std::vector<uint8_t>> cases[] = {
      {"well made", withStream(stream)},
      {"filter type 5", withRaw(badFilter)},
      {"bytes after the stream", withStream(trailing)},
      {"bad Adler-32", withStream(badAdler)},
      {"a stream cut short", withStream({stream.begin(), stream.end() - 6})},
      {"a row too many", withRaw(longer)},
      {"a row too few", withRaw(shorter)},
      {"an IDAT chunk's CRC", badIdatCrc},
      {"text after the image data", withChunkBefore(withStream(stream), "IEND", "tEXt", "a\0b"s)},
      {"an IEND with data", fixture::withChunkData(withStream(stream), "IEND", {1})},
      {"bytes after IEND", afterEnd},
  };
  for (const auto& [what, file] : cases) {
    // Only agreement between the modes is asked for, so a case may end in pixels or in a message.
    EXPECT_EQ(outcomeOf(file, PngInflation::kWholeWhereSmall),
              outcomeOf(file, PngInflation::kRowByRow))
        << what << ": " << outcomeOf(file, PngInflation::kRowByRow).first;
  }
  // Ties the well-made case to libpng, since two modes that were wrong in the same way would agree
  // above.
  EXPECT_EQ(outcomeOf(withStream(stream), PngInflation::kWholeWhereSmall).second,
            oracle::decodeRgba16(withStream(stream)).pixels);
}

}  // namespace
