// OpenEXR depth maps, written here with OpenEXR's own library: a depth pass's Z channel of scene
// distances and an RGB picture render the same stereogram as the same depth in a 16-bit PNG, and
// a truncated or oversized file is refused in one line.
#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfOutputFile.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "support/run_veldot.h"
#include "support/stereogram_test.h"
#include "veldot_image.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 24;

// Depth levels 0 to 255, both ends present, so that a picture's own range spans all of them.
uint32_t levelAt(int x, int y) {
  if (x >= 20 && x < 44 && y >= 6 && y < 18) return 255;
  return static_cast<uint32_t>((x * 4 + y) % 200);
}

// The levels as 16-bit nearness, the reference every EXR is held to.
std::vector<uint16_t> pngDepth() {
  std::vector<uint16_t> samples;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) samples.push_back(static_cast<uint16_t>(levelAt(x, y) * 257));
  }
  return samples;
}

// Writes channels of float samples, each from the level at a pixel, with its data window moved
// off the origin as files cropped by 3D programs have it.
void writeExr(const std::string& path, const std::vector<std::string>& names,
              float (*sampleOf)(uint32_t level)) {
  const Imath::Box2i window({5, -3}, {5 + kWidth - 1, -3 + kHeight - 1});
  Imf::Header header(window, window);
  std::vector<float> samples(static_cast<std::size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) samples[y * kWidth + x] = sampleOf(levelAt(x, y));
  }
  Imf::FrameBuffer frame;
  for (const std::string& name : names) {
    header.channels().insert(name, Imf::Channel(Imf::FLOAT));
    frame.insert(name, Imf::Slice::Make(Imf::FLOAT, samples.data(), window, sizeof(float),
                                        sizeof(float) * kWidth));
  }
  Imf::OutputFile file(path.c_str(), header);
  file.setFrameBuffer(frame);
  file.writePixels(kHeight);
}

// Scene distances: level 255 at 2 units, level 0 at 10.
float distanceOf(uint32_t level) {
  return 10.0f - 8.0f * static_cast<float>(level) / 255.0f;
}
// The same with the far plane's pixels as the sky a renderer leaves at a vast distance.
float distanceWithSkyOf(uint32_t level) {
  return level == 0 ? 1e10f : distanceOf(level);
}
float brightnessOf(uint32_t level) {
  return static_cast<float>(level) / 255.0f;
}

class ExrDepth : public fixture::StereogramTest {};

TEST_F(ExrDepth, RendersTheSameStereogramAsTheSameDepthInPng) {
  veldot::image::writeGrey16Png(path("depth.png"), kWidth, kHeight, pngDepth());
  const auto reference = stereogramOf("depth.png");
  writeExr(path("pass.exr"), {"Z"}, distanceOf);
  writeExr(path("sky.exr"), {"ViewLayer.Depth.Z", "ViewLayer.Combined.R"}, distanceWithSkyOf);
  writeExr(path("grey.exr"), {"Y"}, brightnessOf);
  writeExr(path("colour.exr"), {"B", "G", "R"}, brightnessOf);
  struct Case {
    std::string file;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {"pass.exr", {}},                         // nearest distance brightest
      {"pass.exr", {"--depth-range", "2,10"}},  // scene units
      {"sky.exr", {"--depth-range", "2,10"}},   // beyond the far plane: far
      {"grey.exr", {}},
      {"colour.exr", {}},
      {"colour.exr", {"--depth-range", "1,0"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.file + (test.options.empty() ? "" : " " + test.options[1]));
    EXPECT_EQ(stereogramOf(test.file, test.options), reference);
  }
}

TEST_F(ExrDepth, NumberedDepthPassesAnimateWithOneRangeForEveryFrame) {
  // Frame 1 holds only the nearer half of frame 0's distances: each frame's own range would
  // stretch it over the whole depth, where one --depth-range keeps a distance at one depth.
  veldot::image::writeGrey16Png(path("png0.png"), kWidth, kHeight, pngDepth());
  writeExr(path("pass0.exr"), {"Z"}, distanceOf);
  std::vector<uint16_t> half;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      half.push_back(static_cast<uint16_t>((levelAt(x, y) / 2 + 128) * 257));
    }
  }
  veldot::image::writeGrey16Png(path("png1.png"), kWidth, kHeight, half);
  writeExr(path("pass1.exr"), {"Z"}, [](uint32_t level) { return distanceOf(level / 2 + 128); });
  std::filesystem::create_directory(path("from-png"));
  std::filesystem::create_directory(path("from-exr"));
  const fixture::RunResult png =
      veldot({"animate", "png%d.png", "-o", "from-png/", "--strip-width", "16"});
  ASSERT_EQ(png.exitCode, 0) << png.err;
  const fixture::RunResult exr = veldot(
      {"animate", "pass%d.exr", "-o", "from-exr/", "--strip-width", "16", "--depth-range", "2,10"});
  ASSERT_EQ(exr.exitCode, 0) << exr.err;
  for (const char* frame : {"frame00000.png", "frame00001.png"}) {
    SCOPED_TRACE(frame);
    EXPECT_EQ(veldot::image::readPicture(path(std::string("from-exr/") + frame)).pixels,
              veldot::image::readPicture(path(std::string("from-png/") + frame)).pixels);
  }
}

TEST_F(ExrDepth, DamagedAndOversizedFilesAreRefusedInOneLine) {
  writeExr(path("pass.exr"), {"Z"}, distanceOf);
  const std::vector<uint8_t> good = readBytes("pass.exr");
  struct Case {
    std::size_t keep;  // bytes of the good file kept
    std::string message;
  };
  const Case cases[] = {
      {good.size() * 6 / 10, "cut.exr: truncated EXR: the file ends before the picture does"},
      {40, "cut.exr: truncated EXR: the file ends before the picture does"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.keep);
    writeBytes("cut.exr", std::vector<uint8_t>(good.begin(), good.begin() + test.keep));
    const fixture::RunResult run = veldot({"render", "cut.exr", "-o", "out.png"});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find(test.message), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_FALSE(std::filesystem::exists(path("out.png")));
  }
  // The data window is checked before anything is decoded.
  const fixture::RunResult run =
      veldot({"render", "pass.exr", "-o", "out.png", "--max-pixels", "1000"});
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.err.find("pass.exr"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("1000"), std::string::npos) << run.err;
}

}  // namespace
