// Depth videos in and stereogram videos out through the built command: each input family renders
// the frames its own decoding gives as stills; outputs decode back exactly (FFV1, lossless H.264)
// or within the codec's error and still fusable (H.264 at the default rate factor); damaged
// videos are refused at the frame they break on; parts rendered apart join into the whole run.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <string>
#include <vector>

#include "picture_stats/picture_measures.h"
#include "png_writer.h"
#include "support/libpng_oracle.h"
#include "support/png_fixture.h"
#include "support/run_veldot.h"
#include "support/test_videos.h"

namespace {

using fixture::Luma;
using veldot::host::Picture;

constexpr int kWidth = 96;
constexpr int kHeight = 48;
constexpr int kFrames = 6;

// Frame i: a ramp rising left to right under a raised square that moves right 5 pixels a frame,
// in 16-bit nearness with detail below the high byte.
std::vector<Luma> movingSquare(int frames = kFrames) {
  std::vector<Luma> video;
  for (int i = 0; i < frames; ++i) {
    Luma luma(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const bool square = y >= 12 && y < 36 && x >= 20 + 5 * i && x < 44 + 5 * i;
        luma[static_cast<std::size_t>(y) * kWidth + x] =
            static_cast<uint16_t>(square ? 60000 : x * 300 + y * 7);
      }
    }
    video.push_back(std::move(luma));
  }
  return video;
}

const fixture::VideoKind kH264{"libx264", "yuv420p", {{"preset", "ultrafast"}, {"crf", "10"}}};
const fixture::VideoKind kVp9{
    "libvpx-vp9", "yuv420p", {{"deadline", "realtime"}, {"cpu-used", "8"}}};
const fixture::VideoKind kFfv1Grey16{"ffv1", "gray16le", {{"level", "3"}, {"slicecrc", "1"}}};

class VideoTest : public fixture::ScratchTest {
 protected:
  // luma as a 16-bit grey PNG (written by libpng) at name.
  void writeDepthPng(const std::string& name, const Luma& luma) const {
    fixture::PngPlan plan;
    plan.colourType = PNG_COLOR_TYPE_GRAY;
    plan.bitDepth = 16;
    plan.width = kWidth;
    plan.height = kHeight;
    plan.samples = luma;
    writeBytes(name, fixture::encodePng(plan));
  }

  // The stereogram render makes of luma as a still, with args.
  Picture renderStill(const Luma& luma, const std::vector<std::string>& args = {}) const {
    writeDepthPng("still-depth.png", luma);
    std::vector<std::string> command = {"render", "still-depth.png", "-o", "still.png"};
    command.insert(command.end(), args.begin(), args.end());
    const fixture::RunResult run = veldot(command);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return oracle::decodeRgb8(readBytes("still.png"));
  }

  Picture frameFile(const std::string& directory, int index) const {
    char name[32];
    std::snprintf(name, sizeof name, "/frame%05d.png", index);
    return oracle::decodeRgb8(readBytes(directory + name));
  }
};

// Each input family, lossy or not, renders the frames its decoder gives as the same depth in a
// still would: lossless FFV1 the very frames that were encoded.
TEST_F(VideoTest, EveryInputFamilyRendersItsDecodedFramesAsStills) {
  struct Case {
    const char* file;
    fixture::VideoKind kind;
    bool lossless;
  };
  for (const Case& c : {Case{"depth.mp4", kH264, false}, Case{"depth.webm", kVp9, false},
                        Case{"depth.mkv", kFfv1Grey16, true}}) {
    SCOPED_TRACE(c.file);
    const std::vector<Luma> encoded = movingSquare();
    fixture::writeDepthVideo(path(c.file), c.kind, kWidth, kHeight, encoded);
    const std::vector<Luma> decoded = fixture::decodeLuma(path(c.file));
    ASSERT_EQ(decoded.size(), encoded.size());
    if (c.lossless) {
      ASSERT_EQ(decoded, encoded);
    }
    std::filesystem::remove_all(path("frames"));
    const fixture::RunResult run =
        veldot({"animate", c.file, "-o", "frames/", "--oversample", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (int i = 0; i < kFrames; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(frameFile("frames", i).pixels,
                renderStill(c.lossless ? encoded[i] : decoded[i], {"--oversample", "2"}).pixels);
    }
  }
}

TEST_F(VideoTest, RenderTakesTheFrameAsked) {
  const std::vector<Luma> encoded = movingSquare();
  fixture::writeDepthVideo(path("depth.mkv"), kFfv1Grey16, kWidth, kHeight, encoded);
  for (int frame : {0, 4}) {
    std::vector<std::string> args = {"render", "depth.mkv", "-o", "out.png"};
    if (frame != 0) args.insert(args.end(), {"--frame", std::to_string(frame)});
    const fixture::RunResult run = veldot(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(oracle::decodeRgb8(readBytes("out.png")).pixels, renderStill(encoded[frame]).pixels);
  }
  const fixture::RunResult past = veldot({"render", "depth.mkv", "-o", "out.png", "--frame", "6"});
  EXPECT_EQ(past.exitCode, 2);
  EXPECT_NE(past.err.find("has frames 0 to 5"), std::string::npos) << past.err;
}

// Lossless outputs give back every frame exactly; H.264 at the default rate factor within its
// error, and the block-matching decoder finds the depth in it almost as often as in the exact
// frames.
TEST_F(VideoTest, OutputsDecodeBackExactlyOrStillFusable) {
  const std::vector<Luma> encoded = movingSquare();
  for (int i = 0; i < kFrames; ++i) writeDepthPng("depth" + std::to_string(i) + ".png", encoded[i]);
  ASSERT_EQ(veldot({"animate", "depth%d.png", "-o", "frames/"}).exitCode, 0);
  std::vector<Picture> exact;
  for (int i = 0; i < kFrames; ++i) exact.push_back(frameFile("frames", i));

  for (const char* lossless : {"out.mkv", "out.mp4"}) {
    SCOPED_TRACE(lossless);
    std::vector<std::string> args = {"animate", "depth%d.png", "-o", lossless};
    if (std::string(lossless) == "out.mp4") args.emplace_back("--lossless");
    const fixture::RunResult run = veldot(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<Picture> back = fixture::decodePictures(path(lossless));
    ASSERT_EQ(back.size(), exact.size());
    for (int i = 0; i < kFrames; ++i) EXPECT_EQ(back[i].pixels, exact[i].pixels) << i;
  }

  const fixture::RunResult run = veldot({"animate", "depth%d.png", "-o", "lossy.mp4"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(fixture::videoCodecName(path("lossy.mp4")), "h264");
  const std::vector<Picture> back = fixture::decodePictures(path("lossy.mp4"));
  ASSERT_EQ(back.size(), exact.size());
  veldot::host::Image depth(kWidth, kHeight);
  for (int i = 0; i < kFrames; ++i) {
    for (std::size_t p = 0; p < depth.pixels.size(); ++p) {
      const uint16_t v = encoded[i][p];
      depth.pixels[p] = {v, v, v, 0xFFFF};
    }
    const veldot::host::StereogramPlan plan =
        veldot::host::planStereogram({}, kWidth, kHeight, std::nullopt, "depth");
    const veldot::bench::MadeWith made = veldot::bench::madeWith(plan, depth);
    const double exactShare = veldot::bench::measureDecoding(exact[i], made).faithful;
    const double lossyShare = veldot::bench::measureDecoding(back[i], made).faithful;
    EXPECT_GE(lossyShare, exactShare - 0.01) << i;
    // Within the codec's error: at the default rate factor a few percent of the channels of
    // these small frames move more than a quarter of the range (2 to 4% here); a frame out of
    // order or in the wrong colours moves about half of them.
    long long far = 0;
    for (std::size_t p = 0; p < back[i].pixels.size(); ++p) {
      for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>(back[i].pixels[p] >> shift & 0xFF);
        const int b = static_cast<int>(exact[i].pixels[p] >> shift & 0xFF);
        far += std::abs(a - b) > 64 ? 1 : 0;
      }
    }
    EXPECT_LT(far, 3 * static_cast<long long>(back[i].pixels.size()) / 10 / 2) << i;
  }
}

TEST_F(VideoTest, AudioIsCopiedUnlessLeftOut) {
  fixture::writeDepthVideo(path("depth.mp4"), kH264, kWidth, kHeight, movingSquare(), 10, true);
  ASSERT_EQ(veldot({"animate", "depth.mp4", "-o", "with.mp4"}).exitCode, 0);
  EXPECT_TRUE(fixture::hasAudioStream(path("with.mp4")));
  ASSERT_EQ(veldot({"animate", "depth.mp4", "-o", "without.mp4", "--no-audio"}).exitCode, 0);
  EXPECT_FALSE(fixture::hasAudioStream(path("without.mp4")));
  const fixture::RunResult retimed =
      veldot({"animate", "depth.mp4", "-o", "fast.mp4", "--fps", "20"});
  ASSERT_EQ(retimed.exitCode, 0) << retimed.err;
  EXPECT_FALSE(fixture::hasAudioStream(path("fast.mp4")));
  EXPECT_NE(retimed.err.find("audio not copied: --fps retimes"), std::string::npos) << retimed.err;
}

// A file cut short inside a frame's packet, or with bytes of that packet spoilt (FFV1's slice
// checksums see them), is refused at that frame, in one line, and leaves no output behind.
TEST_F(VideoTest, DamagedVideoIsRefusedAtTheFrameItBreaksOn) {
  fixture::writeDepthVideo(path("whole.mkv"), kFfv1Grey16, kWidth, kHeight, movingSquare());
  const std::vector<int64_t> offsets = fixture::videoPacketOffsets(path("whole.mkv"));
  ASSERT_EQ(offsets.size(), static_cast<std::size_t>(kFrames));
  const std::vector<uint8_t> whole = readBytes("whole.mkv");
  const auto inside = static_cast<std::size_t>(offsets[3] + 40);
  std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(inside));
  std::vector<uint8_t> spoilt = whole;
  for (std::size_t i = inside; i < inside + 24; ++i) spoilt[i] ^= 0x5A;
  for (const auto& [name, bytes] : {std::pair{"cut.mkv", cut}, std::pair{"spoilt.mkv", spoilt}}) {
    SCOPED_TRACE(name);
    writeBytes(name, bytes);
    const std::vector<std::string> before = files();
    const fixture::RunResult run = veldot({"animate", name, "-o", "out.mkv"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(std::string(name) + ": frame 3 is "), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(files(), before);
  }
}

// The container's size and frame count are held to the limits before anything is decoded.
TEST_F(VideoTest, HeaderIsHeldToTheLimits) {
  fixture::writeDepthVideo(path("depth.mkv"), kFfv1Grey16, kWidth, kHeight, movingSquare());
  const fixture::RunResult frames =
      veldot({"animate", "depth.mkv", "-o", "out.mkv", "--max-frames", "5"});
  EXPECT_EQ(frames.exitCode, 1);
  EXPECT_NE(frames.err.find("has 6 frames, more than --max-frames allows (5)"), std::string::npos)
      << frames.err;
  const fixture::RunResult pixels =
      veldot({"animate", "depth.mkv", "-o", "out.mkv", "--max-pixels", "4000"});
  EXPECT_EQ(pixels.exitCode, 1);
  EXPECT_NE(pixels.err.find("depth.mkv"), std::string::npos) << pixels.err;
}

// Ranges rendered apart and joined give the frames of the whole run, for the lossless outputs
// whose frames do not depend on where a run starts.
TEST_F(VideoTest, RangesRenderedApartJoinIntoTheWholeRun) {
  fixture::writeDepthVideo(path("depth.mkv"), kFfv1Grey16, kWidth, kHeight, movingSquare());
  for (const char* extension : {".mkv", ".mp4"}) {
    SCOPED_TRACE(extension);
    const std::string whole = std::string("whole") + extension;
    const std::string first = std::string("first") + extension;
    const std::string second = std::string("second") + extension;
    const std::string joined = std::string("joined") + extension;
    std::vector<std::string> lossless;
    if (std::string(extension) == ".mp4") lossless = {"--lossless"};
    auto animate = [&](const std::string& out, const std::string& range) {
      std::vector<std::string> args = {"animate", "depth.mkv", "-o", out, "--fresh-dots"};
      if (!range.empty()) args.insert(args.end(), {"--frames", range});
      args.insert(args.end(), lossless.begin(), lossless.end());
      const fixture::RunResult run = veldot(args);
      ASSERT_EQ(run.exitCode, 0) << run.err;
    };
    animate(whole, "");
    animate(first, ":2");
    animate(second, "2:");
    const fixture::RunResult run = veldot({"join", first, second, "-o", joined});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<Picture> expected = fixture::decodePictures(path(whole));
    const std::vector<Picture> got = fixture::decodePictures(path(joined));
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].pixels, expected[i].pixels) << i;
  }
}

// A range far into a video starts from the keyframe before it, found by time: its frames are
// the whole run's, whichever frame the range starts on, with keyframes 4 frames apart and
// frames reordered (B-frames).
TEST_F(VideoTest, RangesStartOnTheirOwnFrameWhereverTheKeyframesAre) {
  const fixture::VideoKind h264{
      "libx264", "yuv420p", {{"preset", "fast"}, {"g", "4"}, {"crf", "10"}}};
  const fixture::VideoKind vp9{"libvpx-vp9", "yuv420p", {{"deadline", "realtime"}, {"g", "4"}}};
  const std::vector<Luma> depth = movingSquare(12);
  for (const auto& [file, kind] : {std::pair{"depth.mp4", h264}, std::pair{"depth.webm", vp9}}) {
    SCOPED_TRACE(file);
    fixture::writeDepthVideo(path(file), kind, kWidth, kHeight, depth);
    std::filesystem::remove_all(path("whole"));
    ASSERT_EQ(veldot({"animate", file, "-o", "whole/"}).exitCode, 0);
    for (const char* range : {"5:", "9:11", "1:2"}) {
      SCOPED_TRACE(range);
      std::filesystem::remove_all(path("part"));
      const fixture::RunResult run = veldot({"animate", file, "-o", "part/", "--frames", range});
      ASSERT_EQ(run.exitCode, 0) << run.err;
      for (const auto& entry : std::filesystem::directory_iterator(path("part"))) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(readBytes("part/" + name), readBytes("whole/" + name)) << name;
      }
    }
  }
}

// Parts of other runs are refused, naming the part, and nothing is written.
TEST_F(VideoTest, JoinRefusesPartsOfAnotherRun) {
  fixture::writeDepthVideo(path("depth.mkv"), kFfv1Grey16, kWidth, kHeight, movingSquare());
  writeBytes("small.png", veldot::image::encodePng(Picture(kWidth / 2, kHeight, 0)));
  ASSERT_EQ(veldot({"animate", "depth.mkv", "-o", "first.mkv", "--frames", ":2"}).exitCode, 0);
  ASSERT_EQ(veldot({"animate", "small.png", "-o", "small.mkv"}).exitCode, 0);
  const std::vector<std::string> before = files();
  const fixture::RunResult run = veldot({"join", "first.mkv", "small.mkv", "-o", "joined.mkv"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("small.mkv is not a part of the same run as first.mkv"), std::string::npos)
      << run.err;
  EXPECT_EQ(files(), before);
}

// H.264 in 4:2:0 holds even sides only: an odd-sided stereogram is coded with its last column
// and row repeated, and says so.
TEST_F(VideoTest, OddSidesAreCodedWithTheEdgeRepeated) {
  Picture depth(kWidth - 1, kHeight - 1, 0);
  for (int y = 10; y < 30; ++y) {
    for (int x = 20; x < 50; ++x) depth.at(x, y) = 0xFFFFFF;
  }
  writeBytes("odd.png", veldot::image::encodePng(depth));
  ASSERT_EQ(veldot({"animate", "odd.png", "odd.png", "-o", "frames/"}).exitCode, 0);
  const Picture exact = frameFile("frames", 0);
  ASSERT_EQ(exact.width % 2, 1);
  ASSERT_EQ(exact.height % 2, 1);
  const fixture::RunResult run = veldot({"animate", "odd.png", "odd.png", "-o", "odd.mp4"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("takes even sides only"), std::string::npos) << run.err;
  const std::vector<Picture> back = fixture::decodePictures(path("odd.mp4"));
  ASSERT_EQ(back.size(), 2u);
  ASSERT_EQ(back[0].width, exact.width + 1);
  ASSERT_EQ(back[0].height, exact.height + 1);
  long long far = 0;
  for (int y = 0; y < back[0].height; ++y) {
    for (int x = 0; x < back[0].width; ++x) {
      const uint32_t want = exact.at(std::min(x, exact.width - 1), std::min(y, exact.height - 1));
      far +=
          std::abs(static_cast<int>(back[0].at(x, y) & 0xFF) - static_cast<int>(want & 0xFF)) > 64
              ? 1
              : 0;
    }
  }
  EXPECT_LT(far, static_cast<long long>(back[0].pixels.size()) / 20);
}

}  // namespace
