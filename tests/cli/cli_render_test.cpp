// The veldot executable end to end: every renderer and option writes a valid PNG of the right
// size, and the stereogram carries the depth it was given.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "demo_scene.h"
#include "depth_levels.h"
#include "png_reader.h"
#include "png_writer.h"
#include "support/depth_scenes.h"
#include "support/run_veldot.h"
#include "support/scenes.h"

namespace {

using veldot::host::Image;
using veldot::host::Picture;
using veldot::host::rgb;

class VeldotRender : public fixture::ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    writeBytes("depth.png", veldot::image::encodePng(scene::raisedSquare()));
  }

  // Runs veldot, expects success, and returns the picture it wrote to output.
  Picture render(const std::vector<std::string>& args, const std::string& output = "out.png") {
    const fixture::RunResult run = veldot(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const Image image = veldot::image::decodePng(readBytes(output), output);
    Picture picture(image.width, image.height);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
      const auto& p = image.pixels[i];
      picture.pixels[i] = rgb(p.r >> 8, p.g >> 8, p.b >> 8);
    }
    return picture;
  }
};

std::vector<std::string> plus(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST_F(VeldotRender, EveryPathWritesAPngOfTheExpectedSize) {
  // A depth picture 100 x 30 gets the default strip of 16 pixels; guide dots add 3 x 3 rows.
  writeBytes("depth.pgm", {'P', '2', ' ', '2', ' ', '1', ' ', '9', ' ', '0', ' ', '9'});
  writeBytes("tile.png", veldot::image::encodePng(Picture(7, 5, rgb(10, 200, 30))));
  struct Case {
    std::vector<std::string> args;
    int width;
    int height;
  };
  const std::vector<std::string> depth = {"render", "depth.png", "-o", "out.png"};
  const Case cases[] = {
      {depth, 116, 30},
      {plus(depth, {"--renderer", "doit"}), 116, 30},
      {plus(depth, {"--renderer", "doit2", "--strip-width", "24", "--levels", "25"}), 124, 30},
      {plus(depth, {"--renderer", "rdsgen", "--method", "1"}), 116, 30},
      {plus(depth, {"--method", "2", "--depth-divisor", "1"}), 116, 30},
      {plus(depth, {"--method", "3", "--levels", "2"}), 116, 30},
      {plus(depth, {"--dots", "red,#00ff00,#00f"}), 116, 30},
      {plus(depth, {"--pattern", "tile.png"}), 116, 30},
      {plus(depth, {"--invert", "--guide-dots"}), 116, 39},
      {plus(depth, {"--oversample", "3", "--view", "cross"}), 116, 30},
      {plus(depth, {"--method", "3", "--oversample", "2"}), 116, 30},
      {{"render", "depth.pgm", "-o", "out.png", "--strip-width", "3"}, 5, 1},
      {{"demo", "-o", "out.png"}, 731, 400},
      {{"demo", "-o", "out.png", "--oversample", "1", "--view", "wall"}, 731, 400},
      {{"apply", "depth.png", "-o", "out.png", "--strip-width", "10", "--level-colors",
        "black,white"},
       100,
       30},
  };
  for (const Case& c : cases) {
    const Picture out = render(c.args);
    EXPECT_EQ(out.width, c.width) << c.args.back();
    EXPECT_EQ(out.height, c.height) << c.args.back();
  }
}

TEST_F(VeldotRender, ReadsTheDepthFromStandardInputAndPipes) {
  ASSERT_EQ(veldot({"render", "depth.png", "-o", "file.png"}).exitCode, 0);
  const std::vector<uint8_t> depth = readBytes("depth.png");
  // "-" and a pipe's path (/dev/stdin here, /dev/fd/N from a shell's <(...)) give the bytes
  // once: nothing may be read ahead of the picture reader, to look for a model, say.
  for (const std::string input : {"-", "/dev/stdin"}) {
    const fixture::RunResult run =
        veldot({"render", input, "-o", "out.png"}, fixture::standardInputOf(depth));
    ASSERT_EQ(run.exitCode, 0) << input << ": " << run.err;
    EXPECT_EQ(readBytes("out.png"), readBytes("file.png")) << input;
  }
}

TEST_F(VeldotRender, DemoWritesStereogramPngByDefault) {
  ASSERT_EQ(veldot({"demo"}).exitCode, 0);
  EXPECT_EQ(files(), (std::vector<std::string>{"depth.png", "stereogram.png"}));
}

// Columns that must show the same colour for depth column x (window column) of row y at
// separation s, as each renderer pairs them.
struct Pair {
  int left;
  int right;
};

enum class Pairing { kBehind, kCentredAlternating, kCentred };

Pair pairOf(Pairing pairing, int x, int y, int s) {
  switch (pairing) {
    case Pairing::kBehind:
      return {x - s, x};  // doit, rdsgen method 1: a copy from s to the left
    case Pairing::kCentredAlternating: {
      const int left = x - (s + (s & y & 1)) / 2;  // doit2: odd splits alternate by row
      return {left, left + s};
    }
    case Pairing::kCentred:
      break;
  }
  return {x - s / 2, x - s / 2 + s};
}

struct DepthCase {
  std::vector<std::string> options;
  Pairing pairing;
  int nearSeparation;  // the square's; the far plane's is the strip width, 20
};

TEST_F(VeldotRender, StereogramsRepeatTheStripOnTheFarPlaneAndPairTheRaisedSquare) {
  writeBytes("inverted.png", veldot::image::encodePng(scene::raisedSquare(0xFFFFFF, 0)));
  constexpr int kStrip = 20;
  const std::vector<std::string> common = {"--strip-width", "20", "--levels", "5",
                                           "--oversample",  "1"};
  const DepthCase cases[] = {
      {{"--renderer", "doit"}, Pairing::kBehind, 16},                           // 20 - 4
      {{"--renderer", "doit2"}, Pairing::kCentredAlternating, 16},              // 20 - 4
      {{"--renderer", "doit2", "--invert"}, Pairing::kCentredAlternating, 16},  // inverted
      {{"--method", "1", "--depth-divisor", "2"}, Pairing::kBehind, 12},        // 20 - 4*10/5
      {{"--method", "2", "--depth-divisor", "2"}, Pairing::kCentred, 15},       // 40*6 / 16
      {{"--method", "3", "--depth-divisor", "2"}, Pairing::kCentred, 15},
      {{"--renderer", "doit", "--dots", "red,green,blue,white"}, Pairing::kBehind, 16},
  };
  for (const DepthCase& c : cases) {
    const bool inverted =
        std::find(c.options.begin(), c.options.end(), "--invert") != c.options.end();
    const std::string label = c.options[0] + " " + c.options[1];
    const Picture out = render(
        plus(plus({"render", inverted ? "inverted.png" : "depth.png", "-o", "out.png"}, common),
             c.options));
    ASSERT_EQ(out.width, kStrip + scene::kWidth);
    for (int y = 0; y < out.height; ++y) {
      const bool squareRow = y >= scene::kSquareTop && y < scene::kSquareBottom;
      if (!squareRow) {
        for (int x = kStrip; x < out.width; ++x) {
          ASSERT_EQ(out.at(x, y), out.at(x - kStrip, y)) << label << " far row " << y << " x " << x;
        }
        continue;
      }
      // Square columns whose partners both lie well inside the square.
      for (int x = kStrip + scene::kSquareLeft + kStrip; x < kStrip + scene::kSquareRight - kStrip;
           ++x) {
        const Pair pair = pairOf(c.pairing, x, y, c.nearSeparation);
        ASSERT_EQ(out.at(pair.left, y), out.at(pair.right, y))
            << label << " row " << y << " x " << x;
      }
    }
  }
}

TEST_F(VeldotRender, DotsAndPatternsGiveTheStripsColours) {
  const Picture dotted =
      render({"render", "depth.png", "-o", "out.png", "--dots", "red,blue", "--oversample", "1"});
  const std::set<uint32_t> used(dotted.pixels.begin(), dotted.pixels.end());
  EXPECT_EQ(used, (std::set<uint32_t>{rgb(255, 0, 0), rgb(0, 0, 255)}));

  // A 20 x 10 tile of distinct colours as a 20-pixel strip: copied unscaled, repeated downwards
  // (oversampled pictures turn each row of it by a fraction of a pixel).
  Picture tile(20, 10);
  for (int i = 0; i < 200; ++i) tile.pixels[i] = rgb(i, 255 - i, 7);
  writeBytes("tile.png", veldot::image::encodePng(tile));
  const Picture textured =
      render({"render", "depth.png", "-o", "out.png", "--pattern", "tile.png", "--strip-width",
              "20", "--renderer", "doit", "--levels", "5", "--oversample", "1"});
  for (int y = 0; y < textured.height; ++y) {
    for (int x = 0; x < 20; ++x) ASSERT_EQ(textured.at(x, y), tile.at(x, y % 10)) << x << "," << y;
  }
}

TEST_F(VeldotRender, GuideDotsSitAboveThePictureOneStripWidthApart) {
  const Picture out =
      render({"render", "depth.png", "-o", "out.png", "--guide-dots", "--strip-width", "40"});
  // Band 3 x 4 rows high for a 40-pixel separation; its middle row crosses both dots.
  const int middle = 6;
  std::vector<int> dark;
  for (int x = 0; x < out.width; ++x) {
    if (out.at(x, middle) == rgb(0, 0, 0)) dark.push_back(x);
  }
  ASSERT_EQ(dark.size(), 8u);  // two dots 4 wide
  EXPECT_EQ(dark[4] - dark[0], 40);
  EXPECT_EQ(dark[0] + dark[7], out.width - 1);  // symmetric about the centre
  EXPECT_EQ(out.at(0, 0), rgb(255, 255, 255));
}

TEST_F(VeldotRender, ApplyRendersAPicturesOwnStripAndLevelColoursInPlace) {
  // A 10-pixel strip of grey shades, then the depth map in two level colours.
  Picture window = scene::raisedSquare(rgb(255, 0, 0), rgb(0, 255, 0));
  for (int y = 0; y < window.height; ++y) {
    for (int x = 0; x < 10; ++x) window.at(x, y) = rgb(x * 20, x * 20, x * 20);
  }
  writeBytes("window.png", veldot::image::encodePng(window));
  const Picture out = render({"apply", "window.png", "-o", "out.png", "--strip-width", "10",
                              "--level-colors", "#ff0000,#00ff00", "--renderer", "doit"});
  for (int y = 0; y < out.height; ++y) {
    for (int x = 10; x < out.width; ++x) {
      const int separation = scene::inSquare(x, y) ? 9 : 10;
      ASSERT_EQ(out.at(x, y), out.at(x - separation, y)) << x << "," << y;
    }
  }
}

// The share of pixels of revealed, left of its last columns (which have no pair), that lie
// within a level of depth's: the level of each revealed grey is grey / 255 x (levels - 1).
double shareWithinALevel(const Picture& revealed, const Image& depth, int levels, int lastColumns,
                         bool inverted = false) {
  const std::vector<int16_t> given = veldot::host::depthLevels(depth, levels, false);
  int within = 0, count = 0;
  for (int y = 0; y < depth.height; ++y) {
    for (int x = 0; x < depth.width - lastColumns; ++x, ++count) {
      const int grey = static_cast<int>(revealed.at(x, y) & 0xFF);
      const double level = (inverted ? 255 - grey : grey) / 255.0 * (levels - 1);
      within += std::abs(level - given[static_cast<std::size_t>(y) * depth.width + x]) <= 1;
    }
  }
  return static_cast<double>(within) / count;
}

TEST_F(VeldotRender, RevealFindsTheDemoScenesDepthWithNothingGiven) {
  render({"demo", "-o", "demo.png"}, "demo.png");
  const Picture revealed = render({"reveal", "demo.png", "-o", "depth.png"}, "depth.png");
  const Image scene = veldot::host::demoScene();
  ASSERT_EQ(revealed.width, scene.width);
  ASSERT_EQ(revealed.height, scene.height);
  // The demo's strip is 91 pixels wide, with 19 levels; depth edges included.
  EXPECT_GT(shareWithinALevel(revealed, scene, 19, 91 / 2), 0.95);
}

Picture greyPicture(const Image& depth) {
  Picture picture(depth.width, depth.height);
  for (std::size_t i = 0; i < depth.pixels.size(); ++i) {
    const uint32_t grey = depth.pixels[i].r >> 8;
    picture.pixels[i] = rgb(grey, grey, grey);
  }
  return picture;
}

TEST_F(VeldotRender, CrossEyedStereogramsRevealAsInvertedDepth) {
  const Image depth = scene::terracesAndRamp();
  writeBytes("terraces.png", veldot::image::encodePng(greyPicture(depth)));
  struct Case {
    std::vector<std::string> renderer;
    int levels;  // the default for the 68-pixel strip of a 480-pixel depth map
  };
  const Case cases[] = {{{"--renderer", "doit"}, 14},
                        {{"--renderer", "doit2"}, 14},
                        {{"--method", "1"}, 14},
                        {{"--method", "2"}, 18},
                        {{"--method", "3"}, 18}};
  for (const Case& c : cases) {
    const std::string label = c.renderer[0] + " " + c.renderer[1];
    const Picture stereogram =
        render(plus({"render", "terraces.png", "-o", "cross.png", "--view", "cross"}, c.renderer),
               "cross.png");
    // Read as wall-eyed, given its strip (the same pixels without the note that says they are
    // cross-eyed): the depth inside out.
    writeBytes("unnoted.png", veldot::image::encodePng(stereogram));
    const Picture inside =
        render(plus({"reveal", "unnoted.png", "-o", "out.png", "--strip-width", "68"}, c.renderer));
    // Method 3's hidden-surface removal, inside out, leaves more unconstrained.
    EXPECT_GT(shareWithinALevel(inside, depth, c.levels, 34, true), 0.85) << label;
    // Read as cross-eyed, its strip found: the depth itself.
    const Picture outside =
        render(plus({"reveal", "cross.png", "-o", "out.png", "--view", "cross"}, c.renderer));
    EXPECT_GT(shareWithinALevel(outside, depth, c.levels, 34), 0.85) << label;
  }
}

TEST_F(VeldotRender, RevealKeepsEveryColumnOfAPictureThatDoesNotSayVeldotMadeIt) {
  const Image depth = scene::terracesAndRamp();
  writeBytes("terraces.png", veldot::image::encodePng(greyPicture(depth)));
  const Picture stereogram = render({"render", "terraces.png", "-o", "noted.png"}, "noted.png");
  // The same pixels without the note veldot's PNGs carry.
  writeBytes("plain.png", veldot::image::encodePng(stereogram));
  struct Case {
    std::vector<std::string> args;
    int width;
  };
  const Case cases[] = {
      {{"reveal", "noted.png", "-o", "out.png"}, depth.width},
      {{"reveal", "plain.png", "-o", "out.png"}, stereogram.width},
      {{"reveal", "plain.png", "-o", "out.png", "--renderer", "doit2"}, depth.width},
      {{"reveal", "plain.png", "-o", "out.png", "--oversample", "8"}, depth.width},
  };
  for (const Case& c : cases) {
    const Picture revealed = render(c.args);
    EXPECT_EQ(revealed.width, c.width) << c.args[1] << " " << c.args.size();
    EXPECT_EQ(revealed.height, depth.height);
  }
}

TEST_F(VeldotRender, RevealKnowsItsOwnStereogramFromAPipeAsFromAFile) {
  // veldot render terraces.png -o - | veldot reveal - -o depth.png: the note comes through the
  // pipe with the pixels, read by the same reader, so nothing is read twice.
  const Image depth = scene::terracesAndRamp();
  writeBytes("terraces.png", veldot::image::encodePng(greyPicture(depth)));
  const fixture::RunResult rendered =
      veldot({"render", "terraces.png", "-o", "-", "--format", "png"});
  ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
  const std::vector<uint8_t> stereogram(rendered.out.begin(), rendered.out.end());
  writeBytes("stereogram.png", stereogram);
  const Picture fromFile = render({"reveal", "stereogram.png", "-o", "file.png"}, "file.png");
  EXPECT_EQ(fromFile.width, depth.width);  // its key strip dropped: read as veldot's own
  for (const std::string input : {"-", "/dev/stdin"}) {
    const fixture::RunResult run =
        veldot({"reveal", input, "-o", "piped.png"}, fixture::standardInputOf(stereogram));
    ASSERT_EQ(run.exitCode, 0) << input << ": " << run.err;
    EXPECT_EQ(readBytes("piped.png"), readBytes("file.png")) << input;
  }
}

}  // namespace

namespace {

TEST_F(VeldotRender, APrintSizedPictureCarriesItsResolutionAndExplainsItsPlan) {
  // A5 at 150 dpi: the sheet turned to hold the wide demo, 2-pixel dots (0.34 mm).
  const fixture::RunResult run =
      veldot({"demo", "--dpi", "150", "--print-size", "A5", "--explain", "-o", "a5.png"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("at 150 dpi"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("dots 2 x 2 px"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("far plane repeats at 188 px"), std::string::npos) << run.err;
  const auto opened = veldot::image::openPicture(path("a5.png"));
  ASSERT_TRUE(opened->resolution());
  // pHYs holds whole pixels a metre: within 0.0127 dpi.
  EXPECT_NEAR(*opened->resolution(), 150, 0.013);
  EXPECT_LE(opened->width(), 1240);  // 210 mm at 150 dpi
  EXPECT_GE(opened->width(), 1237);
  EXPECT_LE(opened->height(), 874);  // 148 mm
}

}  // namespace
