// veldot depth and veldot render from models and text, end to end: the depth map the command
// writes is the library's, sample for sample, as libpng's own reading gives it back; the
// stereograms of models and text are made; bad sources and flags are refused with the command's
// exit codes; without its depth sources modules the command still renders pictures, and says in
// one line why it cannot draw a model or text.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "image/support/libpng_oracle.h"
#include "support/run_veldot.h"
#include "support/test_models.h"
#include "veldot_depth_sources.h"

namespace {

class VeldotDepth : public fixture::ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    cube_ = depth_test::write(depth_test::cube(), depth_test::Format::BinaryStl, "cube");
    writeBytes(cube_.name, cube_.bytes);
  }

  // The samples of a 16-bit grey PNG the command wrote, as libpng's own reading gives them.
  veldot::depth::DepthMap written(const std::string& name) {
    const std::vector<uint8_t> png = readBytes(name);
    const oracle::PngHeader header = oracle::readPngHeader(png);
    EXPECT_EQ(header.bitDepth, 16);
    EXPECT_EQ(header.colourType, 0);  // grey
    const veldot::host::Image image = oracle::decodeRgba16(png);
    veldot::depth::DepthMap map{image.width, image.height, {}};
    for (const auto& pixel : image.pixels) {
      EXPECT_TRUE(pixel.r == pixel.g && pixel.g == pixel.b && pixel.a == 0xFFFF);
      map.nearness.push_back(pixel.r);
    }
    return map;
  }

  depth_test::Written cube_;
};

TEST_F(VeldotDepth, WritesTheModelsDepthMapExactly) {
  const fixture::RunResult run =
      veldot({"depth", "cube.stl", "-o", "depth.png", "--size", "160x100", "--rotate", "30,-20,5",
              "--perspective", "40", "--base", "1000"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  veldot::depth::ModelView view;
  view.width = 160, view.height = 100;
  view.rotateX = 30, view.rotateY = -20, view.rotateZ = 5;
  view.perspectiveDegrees = 40;
  view.base = 1000;
  const veldot::depth::DepthMap expected =
      veldot::depth::depthFromModel(cube_.bytes, cube_.name, view);
  const veldot::depth::DepthMap map = written("depth.png");
  EXPECT_EQ(map.width, 160);
  EXPECT_EQ(map.height, 100);
  EXPECT_EQ(map.nearness, expected.nearness);
}

TEST_F(VeldotDepth, WritesTheTextsDepthMapExactly) {
  const fixture::RunResult run =
      veldot({"depth", "--text", "Hi", "-o", "text.png", "--size", "200x90", "--bevel", "4"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  veldot::depth::TextView view;
  view.width = 200, view.height = 90, view.bevel = 4;
  EXPECT_EQ(written("text.png").nearness, veldot::depth::depthFromText("Hi", view).nearness);
}

TEST_F(VeldotDepth, ReadsAModelFromStandardInput) {
  const depth_test::Written obj = depth_test::write(depth_test::cube(), depth_test::Format::Obj);
  writeBytes(obj.name, obj.bytes);
  ASSERT_EQ(veldot({"depth", obj.name, "-o", "file.png", "--size", "90x60"}).exitCode, 0);
  const fixture::RunResult run = veldot({"depth", "-", "-o", "piped.png", "--size", "90x60"},
                                        fixture::standardInputOf(obj.bytes));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(readBytes("piped.png"), readBytes("file.png"));
}

TEST_F(VeldotDepth, RendersStereogramsOfModelsAndText) {
  // The default strip is a seventh of the depth map's width; the command renders it in.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"render", "cube.stl", "-o", "out.png", "--size", "280x120",
                                 "--rotate", "20,30,0"},
        std::vector<std::string>{"render", "--text", "HELLO", "-o", "out.png", "--size",
                                 "280x120"}}) {
    const fixture::RunResult run = veldot(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const oracle::PngHeader out = oracle::readPngHeader(readBytes("out.png"));
    EXPECT_EQ(out.width, 280 + 40);
    EXPECT_EQ(out.height, 120);
  }
}

TEST_F(VeldotDepth, ATurntableIsTheModelRenderedAtEachTurn) {
  const fixture::RunResult run = veldot({"animate", "cube.stl", "--turntable", "4", "--size",
                                         "120x80", "--rotate", "20,10,0", "-o", "frames/"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (int frame = 0; frame < 4; ++frame) {
    const std::string angle = std::to_string(10 + 90 * frame);
    const fixture::RunResult still = veldot({"render", "cube.stl", "--size", "120x80", "--rotate",
                                             "20," + angle + ",0", "-o", "still.png"});
    ASSERT_EQ(still.exitCode, 0) << still.err;
    const std::string name = "frames/frame0000" + std::to_string(frame) + ".png";
    EXPECT_EQ(oracle::decodeRgba16(readBytes(name)).pixels,
              oracle::decodeRgba16(readBytes("still.png")).pixels)
        << name;
  }
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"animate", "cube.stl", "-o", "x.gif"},
        std::vector<std::string>{"animate", "frames/frame00000.png", "--turntable", "3", "-o",
                                 "x.gif"}}) {
    const fixture::RunResult refused = veldot(bad);
    EXPECT_EQ(refused.exitCode, 2) << refused.err;
    EXPECT_NE(refused.err.find("--turntable"), std::string::npos) << refused.err;
  }
}

TEST_F(VeldotDepth, RefusesBadSourcesAndFlags) {
  writeBytes("notes.txt", {'h', 'i', '\n'});
  writeBytes("picture.pgm", {'P', '2', ' ', '2', ' ', '1', ' ', '9', ' ', '0', ' ', '9'});
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"depth", "-o", "d.png"}, 2, "SOURCE is required, or --text TEXT"},
      {{"depth", "cube.stl", "--text", "A", "-o", "d.png"}, 2, "not both"},
      {{"depth", "missing.obj", "-o", "d.png"}, 1, "cannot read missing.obj: No such file"},
      {{"depth", "notes.txt", "-o", "d.png"}, 1, "notes.txt: not a model veldot reads"},
      {{"depth", "cube.stl", "-o", "d.png", "--perspective", "200"}, 2, "1 to 170 degrees"},
      {{"depth", "cube.stl", "-o", "d.png", "--size", "12by3"}, 2, "--size takes WIDTHxHEIGHT"},
      {{"depth", "cube.stl", "-o", "d.png", "--rotate", "1,2"}, 2, "three angles"},
      {{"depth", "cube.stl", "-o", "d.png", "--bevel", "3"}, 2, "--font and --bevel"},
      {{"depth", "--text", "A", "-o", "d.png", "--font", "/no/font.ttf"}, 1, "no such font file"},
      {{"depth", "--text", "A", "-o", "d.png", "--font", "/dev/null"},
       1,
       "/dev/null: not a font file (a font is a regular file)"},
      {{"depth", "--text", "A", "-o", "d.png", "--size", "5000x5000", "--max-memory", "256M"},
       1,
       "the text: drawing the depth map takes 430 MiB, more than --max-memory 256 MiB"},
      {{"depth", "--text", " ", "-o", "d.png"}, 2, "draws nothing"},
      {{"depth", "cube.stl", "-o", "d.jpg"}, 2, "writes a 16-bit grey PNG; name the output .png"},
      {{"render", "picture.pgm", "-o", "d.png", "--rotate", "1,2,3"}, 2, "not a picture"},
  };
  for (const Case& c : cases) {
    const fixture::RunResult run = veldot(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args[1] << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  EXPECT_EQ(files(), (std::vector<std::string>{"cube.stl", "notes.txt", "picture.pgm"}));
}

TEST_F(VeldotDepth, WithoutItsModulesRendersPicturesAndRefusesModelsAndTextInOneLine) {
  // A copy of the command alone in a directory of its own: its modules are not beside it.
  const std::filesystem::path alone = path("alone");
  std::filesystem::create_directory(alone);
  const std::filesystem::path program = alone / "veldot";
  std::filesystem::copy_file(VELDOT_CLI_PATH, program);
  const auto run = [&](const std::vector<std::string>& args) {
    return fixture::runProgram(program, args, path(""));
  };

  const fixture::RunResult picture = run({"demo", "-o", "demo.png"});
  EXPECT_EQ(picture.exitCode, 0) << picture.err;
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"depth", "--text", "A", "-o", "d.png"},
       "veldot depth: cannot load text support: " + (alone / "veldot-text-depth.so").string()},
      {{"render", "cube.stl", "-o", "r.png"},
       "veldot render: cannot load 3D model support: " +
           (alone / "veldot-model-depth.so").string()},
  };
  for (const Case& c : cases) {
    const fixture::RunResult refused = run(c.args);
    EXPECT_EQ(refused.exitCode, 1) << c.args[1];
    EXPECT_EQ(refused.err.rfind(c.message, 0), 0u) << refused.err;
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
  }
  EXPECT_EQ(files(), (std::vector<std::string>{"alone", "cube.stl", "demo.png"}));
}

}  // namespace
