/*
 * Checks the PNG writer by reading its files back with libpng: the layout it picks, the palette it
 * stores and the pixels that return. Pictures are made from short colour lists, so the smallest
 * exact layout is known beforehand. The choice of filter and compression level is tested by
 * encoding again with both fixed and comparing bytes. The set that gathers a picture's colours is
 * held against a plain sort, and the stereogram note against files with and without it.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <vector>

#include "png_layout.h"
#include "png_note.h"
#include "png_reader.h"
#include "png_writer.h"
#include "support/colour_lists.h"
#include "support/libpng_oracle.h"

namespace {

using png_test::greys;
using png_test::reds;
using veldot::host::Picture;
using veldot::host::rgb;
using veldot::image::PngColourType;

// A picture 11 wide whose pixels cycle through colours.
Picture cycling(const std::vector<uint32_t>& colours, int height = 3) {
  Picture picture(11, height);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    // A step of 7 reaches each colour as long as their number is no multiple of 7 and there are at
    // least as many pixels as colours. New colour lists must keep to this, or the layout chosen
    // would be for fewer colours.
    picture.pixels[i] = colours[(i * 7) % colours.size()];
  }
  return picture;
}

// A list of colours and the layout a picture using all of them must get.
struct LayoutCase {
  const char* name;
  std::vector<uint32_t> colours;
  PngColourType type;
  int bitDepth;
};

TEST(PngWriter, StoresEachPictureInTheSmallestExactLayoutAndReadsBackUnchanged) {
  // Grey needs its values on the even steps of its depth: 128 is no 1-, 2- or 4-bit grey, so black
  // with 128 is smaller as a 1-bit palette than as 8-bit grey. A palette index has at most 8 bits,
  // so the 257th colour forces RGB.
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
    // Three rows have 33 pixels, enough for up to 17 colours; 30 rows have 330, enough for 257.
    const Picture picture = cycling(c.colours, c.colours.size() > 100 ? 30 : 3);
    const veldot::image::PngLayout layout = veldot::image::choosePngLayout(picture);
    EXPECT_EQ(layout.type, c.type) << c.name;
    EXPECT_EQ(layout.bitDepth, c.bitDepth) << c.name;

    // What libpng finds in the file: that layout, the colours ascending as the palette, and
    // every pixel as it was.
    const std::vector<uint8_t> file = veldot::image::encodePng(picture);
    const oracle::PngHeader header = oracle::readPngHeader(file);
    EXPECT_EQ(header.bitDepth, c.bitDepth) << c.name;
    EXPECT_EQ(header.colourType, c.type == PngColourType::kGrey      ? PNG_COLOR_TYPE_GRAY
                                 : c.type == PngColourType::kPalette ? PNG_COLOR_TYPE_PALETTE
                                                                     : PNG_COLOR_TYPE_RGB)
        << c.name;
    EXPECT_FALSE(header.interlaced);
    // The lists hold no colour twice and the picture uses them all, so the sorted list must equal
    // the palette entry for entry.
    std::vector<uint32_t> ascending = c.colours;
    std::sort(ascending.begin(), ascending.end());
    if (c.type == PngColourType::kPalette) {
      EXPECT_EQ(header.palette, ascending) << c.name;
    }
    EXPECT_EQ(oracle::decodeRgb8(file).pixels, picture.pixels) << c.name;
  }
}

// A smooth picture's 8-bit rows shrink with filters and are filtered; random dots' rows do not
// and are stored as they are, each at its level.
TEST(PngWriter, FiltersSmoothColourRowsAndNotRandomOnes) {
  Picture smooth(300, 64);
  for (int y = 0; y < smooth.height; ++y) {
    for (int x = 0; x < smooth.width; ++x)
      smooth.at(x, y) = rgb(x * 255 / 299, y * 4, (x + y) % 256);
  }
  Picture noise(300, 64);
  uint32_t state = 1;
  // A fixed start value makes the same dots on each run. The low 8 bits are dropped because the
  // low bits of such a generator repeat after short periods.
  for (uint32_t& pixel : noise.pixels) {
    state = state * 1664525u + 1013904223u;
    pixel = state >> 8 & 0xFFFFFF;
  }
  // Encodes with level and filter given by the caller and only the layout chosen from the picture.
  // Equal bytes then show which settings encodePng settled on.
  const auto encodedAs = [](const Picture& picture, int level, bool filter) {
    veldot::image::PngEncoding encoding{veldot::image::choosePngLayout(picture), level, filter};
    std::vector<uint8_t> bytes;
    // A local struct cannot reach the lambda's variables, so it gets a pointer, which must be set
    // before encodePngRows writes to it.
    struct Sink final : veldot::image::PngByteSink {
      std::vector<uint8_t>* bytes;
      void write(const uint8_t* data, std::size_t count) override {
        bytes->insert(bytes->end(), data, data + count);
      }
    } sink;
    sink.bytes = &bytes;
    veldot::image::PngPictureRows rows(picture);
    veldot::image::encodePngRows(picture.width, picture.height, encoding, rows, sink);
    return bytes;
  };
  EXPECT_EQ(veldot::image::encodePng(smooth), encodedAs(smooth, 6, true));
  EXPECT_EQ(veldot::image::encodePng(noise), encodedAs(noise, 3, false));
  EXPECT_EQ(oracle::decodeRgb8(veldot::image::encodePng(smooth)).pixels, smooth.pixels);
}

TEST(PngWriter, IgnoresTheHighByteOfPixels) {
  // Black with a high byte set, and white. If the high byte counted, the first would be no grey
  // and 1-bit grey would not do.
  Picture marked = cycling({0x01000000u, 0x00FFFFFFu});
  EXPECT_EQ(veldot::image::choosePngLayout(marked).type, PngColourType::kGrey);
  EXPECT_EQ(veldot::image::choosePngLayout(marked).bitDepth, 1);
}

// Pixels handed over in pieces of every length, gathered one by one into a set.
std::vector<uint32_t> gatheredColours(const std::vector<uint32_t>& pixels, std::size_t piece) {
  veldot::image::PngColours colours;
  // One set takes all the pieces, so a colour met in an earlier call must still be known in later
  // ones. The last piece may be shorter; piece must not be 0.
  for (std::size_t at = 0; at < pixels.size(); at += piece) {
    colours.add(pixels.data() + at, std::min(piece, pixels.size() - at));
  }
  return colours.ascending();
}

// The slow but plain reference: drop the high byte, sort, remove repeats. It has the same
// ascending order as the set's answer.
std::vector<uint32_t> distinctColours(const std::vector<uint32_t>& pixels) {
  std::vector<uint32_t> colours;
  for (uint32_t pixel : pixels) colours.push_back(pixel & 0x00FFFFFFu);
  std::sort(colours.begin(), colours.end());
  colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
  return colours;
}

// A few colours are checked a block at a time before the table: a colour new to the block's
// few, at any place in it, and black before any colour has been met, must still be gathered.
TEST(PngColours, GathersEveryColourWhetherFewOrMany) {
  struct Case {
    const char* name;
    std::vector<uint32_t> pixels;
  };
  std::vector<uint32_t> blackFirst(64, 0);
  blackFirst.push_back(rgb(255, 255, 255));
  std::vector<uint32_t> lateFifth;
  for (int i = 0; i < 200; ++i) lateFifth.push_back(reds(4)[static_cast<std::size_t>(i % 4)]);
  // Pixel 197 of 200 is the only one of its colour, so skipping any stretch near the end would
  // lose it.
  lateFifth[197] = rgb(9, 9, 9);
  std::vector<uint32_t> marked = lateFifth;
  // Marks every third pixel, so the same colour turns up with and without a high byte and must be
  // counted once.
  for (std::size_t i = 0; i < marked.size(); i += 3) marked[i] |= 0xA5000000u;
  std::vector<uint32_t> manyInBlocks;
  for (int i = 0; i < 48; ++i)
    manyInBlocks.push_back(greys(3, 85)[static_cast<std::size_t>(i % 3)]);
  // After 48 pixels of three greys, each red fills 16 pixels. In pieces of 16 a whole piece has
  // one colour; in pieces of 15 the runs straddle the edges.
  for (uint32_t colour : reds(40)) manyInBlocks.insert(manyInBlocks.end(), 16, colour);
  const Case cases[] = {
      {"black before anything else", blackFirst},
      {"a fifth colour near the end", lateFifth},
      {"high bytes set on some", marked},
      {"few, then many in whole blocks", manyInBlocks},
  };
  for (const Case& c : cases) {
    // 1000 is more than the longest list, 688 pixels, so it hands over each case in a single call.
    for (std::size_t piece :
         {std::size_t{1}, std::size_t{15}, std::size_t{16}, std::size_t{1000}}) {
      EXPECT_EQ(gatheredColours(c.pixels, piece), distinctColours(c.pixels))
          << c.name << ", " << piece << " at a time";
    }
  }
}

}  // namespace

namespace {

TEST(StereogramNote, IsReadBackAndLeavesThePictureAsItWas) {
  const Picture picture = cycling(greys(5, 60));
  const std::vector<uint8_t> plain = veldot::image::encodePng(picture);
  const std::vector<uint8_t> noted = veldot::image::withStereogramNote(plain);
  EXPECT_TRUE(veldot::image::hasStereogramNote(noted.data(), noted.size()));
  EXPECT_FALSE(veldot::image::hasStereogramNote(plain.data(), plain.size()));
  // libpng checks the chunk's CRC as it decodes.
  const veldot::host::Image decoded = veldot::image::decodePng(noted, "noted.png");
  // The decoder gives 16-bit samples, so they are brought back to 8 bits before comparing with the
  // picture.
  EXPECT_EQ(veldot::host::eightBitPicture(decoded).pixels, picture.pixels);
  // A file cut short before the note, or not a PNG at all, carries none.
  EXPECT_FALSE(veldot::image::hasStereogramNote(noted.data(), 40));
  // The start of another image format, and at 4 bytes shorter than the 8-byte PNG signature, so
  // the length has to be respected too.
  const std::vector<uint8_t> text = {'P', '5', ' ', '1'};
  EXPECT_FALSE(veldot::image::hasStereogramNote(text.data(), text.size()));
}

}  // namespace
