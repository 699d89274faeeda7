/*
 * Feeds small in-memory PNM files to decodePnm and checks what comes back. Good files must give
 * 16-bit pixels, with grey and colour samples scaled so that maxval becomes 65535; bad ones must
 * throw a host Error whose text and kind are both compared. Each test walks a table of cases and
 * turns the text into bytes with bytesOf before the call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pnm_reader.h"
#include "veldot_host.h"

namespace {

using veldot::host::Image;
using veldot::image::decodePnm;

// Copies by length, so NUL bytes inside the text survive, and a char such as 0xFF becomes 255
// whether or not char is signed.
std::vector<uint8_t> bytesOf(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

struct Case {
  const char* name;
  std::string file;
  int width;
  std::vector<uint16_t> reds;  // the first channel of every pixel
  // Left empty for grey pictures, where blue must equal red.
  std::vector<uint16_t> blues;
};

TEST(PnmReader, DecodesPlainAndBinaryBitmapsGreymapsAndPixmaps) {
  // Expected values are sample * 65535 / maxval: 5 of 15 gives 5 * 4369 = 21845. In bitmaps a 1 is
  // black, so it becomes 0. Files with a zero byte need the explicit length, or the string would
  // stop there.
  const Case cases[] = {
      {"plain pbm", "P1\n# a comment\n3 2\n1 0 1\n011", 3, {0, 65535, 0, 65535, 0, 0}, {}},
      {"binary pbm",
       std::string("P4\n10 1\n\xA0\x40", 11),
       10,
       {0, 65535, 0, 65535, 65535, 65535, 65535, 65535, 65535, 0},
       {}},
      {"plain pgm", "P2 3 1 255\n0 128 255\n", 3, {0, 128 * 257, 65535}, {}},
      {"plain pgm, maxval 1: numbers, not digits", "P2 3 1 1\n01 1\n0", 3, {65535, 65535, 0}, {}},
      {"plain pgm, maxval 15", "P2\n2 1\n15 # the top\n15 5\n", 2, {65535, 5 * 4369}, {}},
      {"binary pgm", std::string("P5\n2 1\n255\n\x00\xFF", 13), 2, {0, 65535}, {}},
      {"binary pgm, comment after maxval",
       std::string("P5 2 1 255#c\n\x00\xFF", 15),
       2,
       {0, 65535},
       {}},
      {"binary pgm, 16-bit",
       std::string("P5 2 1 65535\n\x12\x34\xFF\xFE", 17),
       2,
       {0x1234, 0xFFFE},
       {}},
      {"plain ppm", "P3\n1 1\n255\n10 20 30\n", 1, {10 * 257}, {30 * 257}},
      {"binary ppm", std::string("P6\n1 1\n255\n\x01\x02\x03", 14), 1, {257}, {3 * 257}},
  };
  for (const Case& c : cases) {
    const Image image = decodePnm(bytesOf(c.file), c.name);
    ASSERT_EQ(image.width, c.width) << c.name;
    // Must stop here on a mismatch, since the loop indexes pixels by the size of reds.
    ASSERT_EQ(image.pixels.size(), c.reds.size()) << c.name;
    for (std::size_t i = 0; i < c.reds.size(); ++i) {
      EXPECT_EQ(image.pixels[i].r, c.reds[i]) << c.name << " pixel " << i;
      EXPECT_EQ(image.pixels[i].a, 65535) << c.name;
      EXPECT_EQ(image.pixels[i].b, c.blues.empty() ? c.reds[i] : c.blues[i]) << c.name;
    }
  }
}

TEST(PnmReader, RejectsBrokenFilesWithOneLineThatSaysWhy) {
  const std::pair<std::string, std::string> cases[] = {
      {std::string("P5\n2 2\n255\n\x01\x02\x03", 14),
       "x.pgm: truncated PNM: the file ends before the picture does"},
      {"P2\n3 1\n255\n1 2", "x.pgm: truncated PNM: the file ends before the picture does"},
      {"P2\n", "x.pgm: truncated PNM: the file ends before the picture does"},
      {"P2\n2 1\n10\n5 11\n", "x.pgm: corrupt PNM: sample 11 is above maxval 10"},
      {"P2\nx 1\n", "x.pgm: corrupt PNM: expected a number for width"},
      {"P2\n2 1\n0\n", "x.pgm: corrupt PNM: maxval 0 is outside 1..65535"},
      {"P5\n0 5\n255\n", "x.pgm: corrupt PNM: the picture has no pixels (0x5)"},
      {"P5\n40000 1\n255\n",
       "x.pgm: the picture is 40000x1 pixels; veldot takes sides up to 32767"},
      {std::string("P5\n30000 30000\n255\n\x01", 20),
       "x.pgm: truncated PNM: the file ends before the picture does"},
  };
  for (const auto& [file, message] : cases) {
    try {
      decodePnm(bytesOf(file), "x.pgm");
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "accepted " << file;
    } catch (const veldot::host::Error& failure) {
      EXPECT_EQ(failure.what(), message);
      EXPECT_EQ(failure.kind(), veldot::host::ErrorKind::kInput);
    }
  }
}

}  // namespace
