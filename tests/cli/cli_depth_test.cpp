// veldot depth and veldot render from models and text, end to end: the depth map the command
// writes is the library's, sample for sample, as libpng's own reading gives it back; the
// stereograms of models and text are made; bad sources and flags are refused with the command's
// exit codes; a copied tree runs, finds its depth sources modules beside the command or where an
// install keeps them, and without them still renders pictures and says in one line why it cannot
// draw a model or text.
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

// Gives each test a scratch directory holding cube.stl, and keeps the same bytes in memory so that
// a test can pass them to the library directly.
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
    // The header is checked on its own because decodeRgba16 gives 16-bit RGBA whatever the file
    // held, which would hide a wrong depth or colour type.
    const oracle::PngHeader header = oracle::readPngHeader(png);
    EXPECT_EQ(header.bitDepth, 16);
    EXPECT_EQ(header.colourType, 0);  // grey
    const veldot::host::Image image = oracle::decodeRgba16(png);
    veldot::depth::DepthMap map{image.width, image.height, {}};
    for (const auto& pixel : image.pixels) {
      // Grey shows as three equal channels, and a picture without transparency as full alpha;
      // after that red alone carries the sample.
      EXPECT_TRUE(pixel.r == pixel.g && pixel.g == pixel.b && pixel.a == 0xFFFF);
      map.nearness.push_back(pixel.r);
    }
    return map;
  }

  // Name and bytes of the model on disk, set in SetUp.
  depth_test::Written cube_;
};

TEST_F(VeldotDepth, WritesTheModelsDepthMapExactly) {
  const fixture::RunResult run =
      veldot({"depth", "cube.stl", "-o", "depth.png", "--size", "160x100", "--rotate", "30,-20,5",
              "--perspective", "40", "--base", "1000"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Repeats the flags above, angles in the order X, Y, Z. Fields not set here keep the library's
  // defaults, so the test also fails if the command's defaults differ from those.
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
  // All 160 x 100 = 16000 samples must be equal, with no tolerance.
  EXPECT_EQ(map.nearness, expected.nearness);
}

TEST_F(VeldotDepth, WritesTheTextsDepthMapExactly) {
  const fixture::RunResult run =
      veldot({"depth", "--text", "Hi", "-o", "text.png", "--size", "200x90", "--bevel", "4"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Font and the other settings stay at their defaults on both sides, as the command line names
  // none.
  veldot::depth::TextView view;
  view.width = 200, view.height = 90, view.bevel = 4;
  EXPECT_EQ(written("text.png").nearness, veldot::depth::depthFromText("Hi", view).nearness);
}

TEST_F(VeldotDepth, ReadsAModelFromStandardInput) {
  const depth_test::Written obj = depth_test::write(depth_test::cube(), depth_test::Format::Obj);
  writeBytes(obj.name, obj.bytes);
  ASSERT_EQ(veldot({"depth", obj.name, "-o", "file.png", "--size", "90x60"}).exitCode, 0);
  // A dash carries no file extension, so the model's format has to be found without one.
  const fixture::RunResult run = veldot({"depth", "-", "-o", "piped.png", "--size", "90x60"},
                                        fixture::standardInputOf(obj.bytes));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The files must match byte for byte, not just in their pixels.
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
    // 280 / 7 = 40 columns of strip are added at the side; the height is unchanged.
    EXPECT_EQ(out.width, 280 + 40);
    EXPECT_EQ(out.height, 120);
  }
}

TEST_F(VeldotDepth, ATurntableIsTheModelRenderedAtEachTurn) {
  const fixture::RunResult run = veldot({"animate", "cube.stl", "--turntable", "4", "--size",
                                         "120x80", "--rotate", "20,10,0", "-o", "frames/"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (int frame = 0; frame < 4; ++frame) {
    // Four turns are 360 / 4 = 90 degrees apart and add to the Y angle given, so the stills are
    // made at 10, 100, 190 and 280 degrees.
    const std::string angle = std::to_string(10 + 90 * frame);
    const fixture::RunResult still = veldot({"render", "cube.stl", "--size", "120x80", "--rotate",
                                             "20," + angle + ",0", "-o", "still.png"});
    ASSERT_EQ(still.exitCode, 0) << still.err;
    // A single digit after four zeros, which holds for up to ten frames.
    const std::string name = "frames/frame0000" + std::to_string(frame) + ".png";
    // Decoded pixels are compared, so the two files may differ in other data they carry.
    EXPECT_EQ(oracle::decodeRgba16(readBytes(name)).pixels,
              oracle::decodeRgba16(readBytes("still.png")).pixels)
        << name;
  }
  // The flag and the source must agree: a model cannot be animated without --turntable, and a
  // picture cannot be animated with it. The second case uses a frame written above.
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
  // A valid picture two pixels wide and one high, so the refusal below is about --rotate, which
  // applies to models and not to pictures.
  writeBytes("picture.pgm", {'P', '2', ' ', '2', ' ', '1', ' ', '9', ' ', '0', ' ', '9'});
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  };
  // Exit code 2 marks arguments that are wrong or do not go together, 1 a source, font or memory
  // limit that stops the work.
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
  // Just the inputs remain: no refused command may leave a d.png or d.jpg, not even a partial one.
  EXPECT_EQ(files(), (std::vector<std::string>{"cube.stl", "notes.txt", "picture.pgm"}));
}

// Copies of the command laid out as the build and an install lay it out: bin/veldot, its two
// shared libraries in the library directory beside bin/ (its run path is relative to itself),
// and its depth modules beside it, where an installed tree keeps them, or nowhere. Without its
// libraries it does not start: nothing reaches back to the build tree.
TEST_F(VeldotDepth, ACopiedTreeRunsAndFindsItsModulesBesideItOrInstalledElseSaysSoInOneLine) {
  namespace fs = std::filesystem;
  const fs::path built = fs::path(VELDOT_CLI_PATH).parent_path();
  const fs::path libraries = fs::path(VELDOT_LIBRARY_PATH).parent_path();
  const std::vector<std::string> modules = {"veldot-model-depth.so", "veldot-text-depth.so"};
  // Ordered from least to most complete: the first cannot start, the second starts but cannot draw
  // models or text, and the last two differ in where the modules lie.
  enum class Layout { kNoLibraries, kNoModules, kModulesBeside, kModulesInstalled };
  struct Case {
    Layout layout;
    const char* name;
  };
  const std::vector<Case> cases = {{Layout::kNoLibraries, "no-libraries"},
                                   {Layout::kNoModules, "no-modules"},
                                   {Layout::kModulesBeside, "beside"},
                                   {Layout::kModulesInstalled, "installed"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path root = path(c.name);
    const fs::path bin = root / "bin";
    // Keeps the library directory's place relative to the command's parent, as the run path needs.
    // If the command were in /b/bin and the libraries in /b/lib, this would be root/lib.
    const fs::path lib = root / fs::relative(libraries, built.parent_path());
    fs::create_directories(bin);
    fs::create_directories(lib);
    fs::copy_file(VELDOT_CLI_PATH, bin / "veldot");
    // The library directory exists in each layout; here it is left empty, so the start fails for
    // want of the files themselves.
    if (c.layout != Layout::kNoLibraries) {
      for (const char* library : {VELDOT_LIBRARY_PATH, VELDOT_PLATFORM_LIBRARY_PATH}) {
        fs::copy_file(library, lib / fs::path(library).filename());
      }
    }
    // With no modules this path is worked out but neither created nor filled.
    const fs::path moduleDirectory = c.layout == Layout::kModulesBeside ? bin : lib / "veldot";
    if (c.layout == Layout::kModulesBeside || c.layout == Layout::kModulesInstalled) {
      fs::create_directories(moduleDirectory);
      for (const std::string& module : modules) {
        fs::copy_file(built / module, moduleDirectory / module);
      }
    }
    // Starts the copied command with the scratch directory as working directory, so cube.stl is
    // found and outputs land beside the copied trees, not inside them.
    const auto run = [&](const std::vector<std::string>& args) {
      return fixture::runProgram(bin / "veldot", args, path(""));
    };

    // The demo needs neither module, so it must work in each layout that has the libraries.
    const fixture::RunResult picture = run({"demo", "-o", std::string(c.name) + ".png"});
    if (c.layout == Layout::kNoLibraries) {
      // The system's loader fails before the command runs, so the exact exit code is left open and
      // the message is just searched for the missing library's name.
      EXPECT_NE(picture.exitCode, 0);
      EXPECT_NE(picture.err.find("libveldot"), std::string::npos) << picture.err;
      continue;
    }
    EXPECT_EQ(picture.exitCode, 0) << picture.err;
    const std::vector<std::vector<std::string>> needingModules = {
        {"depth", "--text", "A", "-o", "text.png"}, {"render", "cube.stl", "-o", "model.png"}};
    // Runs parallel to needingModules: refusal i belongs to command i, and a command added there
    // needs its message here.
    const std::vector<std::string> refusals = {
        "veldot depth: cannot load text support: no veldot-text-depth.so in ",
        "veldot render: cannot load 3D model support: no veldot-model-depth.so in "};
    for (std::size_t i = 0; i < needingModules.size(); ++i) {
      const fixture::RunResult drawn = run(needingModules[i]);
      if (c.layout == Layout::kNoModules) {
        EXPECT_EQ(drawn.exitCode, 1) << needingModules[i][0];
        // rfind from position 0 returning 0 means the error starts with this text. The command
        // reports its directory with links resolved, hence canonical; " or " leads on to the
        // second place it looked.
        EXPECT_EQ(drawn.err.rfind(refusals[i] + fs::canonical(bin).string() + " or ", 0), 0u)
            << drawn.err;
        EXPECT_EQ(std::count(drawn.err.begin(), drawn.err.end(), '\n'), 1) << drawn.err;
      } else {
        EXPECT_EQ(drawn.exitCode, 0) << drawn.err;
      }
    }
  }
  // There is no no-libraries.png, as that command never started. Both layouts with modules write
  // the same text.png and model.png, so each is listed once.
  EXPECT_EQ(files(), (std::vector<std::string>{"beside", "beside.png", "cube.stl", "installed",
                                               "installed.png", "model.png", "no-libraries",
                                               "no-modules", "no-modules.png", "text.png"}));
}

}  // namespace
