// veldot's stereograms carry how they were made, so reveal needs no option for them in any format
// that holds text; options typed over the note still win, and say so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "png_note.h"
#include "png_reader.h"
#include "png_writer.h"
#include "support/depth_scenes.h"
#include "support/run_veldot.h"

namespace {

using veldot::host::Image;
using veldot::host::Picture;

Picture greyPicture(const Image& depth) {
  Picture picture(depth.width, depth.height);
  for (std::size_t i = 0; i < depth.pixels.size(); ++i) {
    const uint32_t grey = depth.pixels[i].r >> 8;
    picture.pixels[i] = veldot::host::rgb(grey, grey, grey);
  }
  return picture;
}

std::vector<std::string> plus(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

class NotedStereogram : public fixture::ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    depth_ = scene::terracesAndRamp();
    writeBytes("terraces.png", veldot::image::encodePng(greyPicture(depth_)));
  }

  fixture::RunResult succeed(const std::vector<std::string>& args) {
    const fixture::RunResult run = veldot(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run;
  }

  Image depth_;
};

// Options far from the defaults, each in a format that holds the note its own way. The oracle
// for reading with none is reading with every one of them typed, as before the note existed.
struct RoundTrip {
  std::string file;
  std::vector<std::string> render;  // what render was given
  std::vector<std::string> reveal;  // what reveal needs to be told without the note
};

const RoundTrip kRoundTrips[] = {
    {"doit.png",
     {"--renderer", "doit", "--strip-width", "90", "--levels", "12", "--oversample", "2", "--view",
      "cross", "--guide-dots"},
     {"--renderer", "doit", "--strip-width", "90", "--levels", "12", "--oversample", "2", "--view",
      "cross", "--guide-dots"}},
    {"method2.webp",
     {"--method", "2", "--depth-divisor", "2", "--strip-width", "72", "--dots", "red,blue,white",
      "--invert"},
     {"--method", "2", "--depth-divisor", "2", "--strip-width", "72"}},
    {"doit2.jpg",
     {"--strip-width", "100", "--levels", "9", "--oversample", "1", "--quality", "100"},
     {"--strip-width", "100", "--levels", "9", "--oversample", "1"}},
    {"method1.ppm",
     {"--method", "1", "--strip-width", "60", "--oversample", "1"},
     {"--method", "1", "--strip-width", "60", "--oversample", "1"}},
};

TEST_F(NotedStereogram, RevealWithNoOptionsReadsWhatTheNoteRecords) {
  for (const RoundTrip& c : kRoundTrips) {
    succeed(plus({"render", "terraces.png", "-o", c.file}, c.render));
    const fixture::RunResult bare = succeed({"reveal", c.file, "-o", "bare.png"});
    EXPECT_EQ(bare.err, "") << c.file;
    succeed(plus({"reveal", c.file, "-o", "told.png"}, c.reveal));
    EXPECT_EQ(readBytes("bare.png"), readBytes("told.png")) << c.file;
    // The guide dots' band is cut off: the depth map's own size comes back.
    const Image revealed = veldot::image::decodePng(readBytes("bare.png"), "bare.png");
    EXPECT_EQ(revealed.width, depth_.width) << c.file;
    EXPECT_EQ(revealed.height, depth_.height) << c.file;
  }
}

TEST_F(NotedStereogram, AnAnimationsFirstFrameRevealsWithNoOptions) {
  const std::vector<std::string> options = {"--renderer", "doit", "--strip-width", "90",
                                            "--levels",   "12",   "--oversample",  "1"};
  for (const std::string file : {"moving.gif", "moving.webp", "frames/"}) {
    succeed(plus({"animate", "terraces.png", "terraces.png", "-o", file}, options));
    const std::string first = file == "frames/" ? "frames/frame00000.png" : file;
    EXPECT_EQ(succeed({"reveal", first, "-o", "bare.png"}).err, "") << file;
    succeed(plus({"reveal", first, "-o", "told.png"}, options));
    EXPECT_EQ(readBytes("bare.png"), readBytes("told.png")) << file;
  }
}

// A step at the middle of a 600 x 300 map, from far to nearness 'near'.
Picture stepMap(uint32_t near) {
  Picture picture(600, 300);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = picture.width / 2; x < picture.width; ++x) {
      picture.at(x, y) = veldot::host::rgb(near, near, near);
    }
  }
  return picture;
}

TEST_F(NotedStereogram, OurPicturesWithoutTheNoteAreReadAsWithIt) {
  // As pictures from before the note: only the Software note says they are veldot's.
  writeBytes("step.png", veldot::image::encodePng(stepMap(255)));
  writeBytes("bands.png", veldot::image::encodePng(stepMap(200)));
  struct Case {
    std::vector<std::string> render;
    std::vector<std::string> reveal;  // what the picture cannot tell: the view
  };
  const Case cases[] = {
      {{"step.png"}, {}},
      {{"bands.png", "--strip-width", "90"}, {}},
      {{"step.png", "--view", "cross"}, {"--view", "cross"}},
  };
  for (const Case& c : cases) {
    const std::string label = c.render.back();
    succeed(plus({"render", "-o", "noted.png"}, c.render));
    succeed({"reveal", "noted.png", "-o", "exact.png"});
    const Image stereogram = veldot::image::decodePng(readBytes("noted.png"), "noted.png");
    writeBytes("old.png", veldot::image::withStereogramNote(
                              veldot::image::encodePng(veldot::host::eightBitPicture(stereogram))));
    succeed(plus({"reveal", "old.png", "-o", "found.png"}, c.reveal));
    EXPECT_EQ(readBytes("found.png"), readBytes("exact.png")) << label;
  }
}

TEST_F(NotedStereogram, OptionsGivenOverrideTheNoteAndSaySo) {
  succeed({"render", "terraces.png", "-o", "s.png", "--strip-width", "90", "--levels", "12"});
  const fixture::RunResult over = succeed({"reveal", "s.png", "-o", "over.png", "--levels", "20"});
  EXPECT_NE(over.err.find("--levels 20 overrides the 12 its note records"), std::string::npos)
      << over.err;
  succeed({"reveal", "s.png", "-o", "told.png", "--levels", "20", "--strip-width", "90"});
  EXPECT_EQ(readBytes("over.png"), readBytes("told.png"));
  // The value the note holds, typed again, is no override.
  EXPECT_EQ(succeed({"reveal", "s.png", "-o", "same.png", "--levels", "12"}).err, "");
}

TEST_F(NotedStereogram, AScaledPictureIsNotReadByItsStaleNote) {
  succeed({"render", "terraces.png", "-o", "s.ppm", "--strip-width", "90"});
  // The same header and note, the rows cut to half: what an editor keeping comments might leave.
  std::vector<uint8_t> bytes = readBytes("s.ppm");
  const std::string text(bytes.begin(), bytes.end());
  const std::size_t size = text.find('\n', text.find('\n') + 1) + 1;  // after the comment line
  const std::size_t end = text.find('\n', size);
  const std::string header = text.substr(size, end - size);
  const int width = std::stoi(header);
  const int height = std::stoi(header.substr(header.find(' ')));
  std::string cut = text.substr(0, size) + std::to_string(width) + " " +
                    std::to_string(height / 2) + text.substr(end, 5);  // "\n255\n"
  cut += text.substr(end + 5, static_cast<std::size_t>(width) * 3 * (height / 2));
  writeBytes("cut.ppm", std::vector<uint8_t>(cut.begin(), cut.end()));
  const fixture::RunResult run = succeed({"reveal", "cut.ppm", "-o", "out.png"});
  EXPECT_NE(run.err.find("so it was scaled or cut since: the note is not used"), std::string::npos)
      << run.err;
}

}  // namespace
