// veldot animate and veldot demo --frames through the built command: every frame as render makes
// it, decoded with each format's own library; still backgrounds; ranges; bad sequences.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <webp/demux.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "png_writer.h"
#include "support/run_veldot.h"

namespace {

using veldot::host::Picture;

// The square stays inside this width in the four frames used: frame 3 ends at column 77. The
// bad-sequence test also counts on 120 and 40, as it looks for "odd.png is 122x40" in the message.
constexpr int kWidth = 120;
constexpr int kHeight = 40;
// Tests that name ranges rest on this number: 1:99 has to run past the last frame and 7:9 has to
// miss the sequence altogether.
constexpr int kFrames = 4;
// Rows the moving square covers; every other row is background in every frame.
constexpr int kSquareTop = 12;
// One past the last covered row, so the square takes 26 - 12 = 14 rows and leaves 26 of the 40 as
// background.
constexpr int kSquareBottom = 26;

// Frame i: a raised square that moves right 6 pixels a frame.
Picture movingSquare(int frame) {
  Picture depth(kWidth, kHeight, 0);
  for (int y = kSquareTop; y < kSquareBottom; ++y) {
    // Frame 0 covers columns 30 to 59 and frame 3 columns 48 to 77; a frame number from 11 up
    // would write past column 119.
    for (int x = 30 + 6 * frame; x < 60 + 6 * frame; ++x) depth.at(x, y) = 0xFFFFFF;
  }
  return depth;
}

// libpng's own decoding of an 8-bit-or-less RGB-able PNG, to 0x00BBGGRR pixels.
Picture decodePngWithLibpng(const std::vector<uint8_t>& bytes) {
  // The simplified libpng interface needs the structure zeroed and its version set before the
  // first call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
  // function that returns a Picture. The same holds in the other decoders here.
  EXPECT_NE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()), 0);
  // Set after the header is read, which fills in the file's own format, and before the buffer is
  // sized, since PNG_IMAGE_SIZE depends on it.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows packed without padding, which is why pixel i can be found at byte
  // 3 * i below.
  EXPECT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0);
  Picture picture(static_cast<int>(image.width), static_cast<int>(image.height));
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    picture.pixels[i] = veldot::host::rgb(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
  }
  return picture;
}

// A read position in a buffer that it does not own; the vector has to outlive the GIF handle
// reading through it.
struct Bytes {
  const std::vector<uint8_t>* bytes;
  std::size_t offset;
};

// The callback giflib pulls its input through. It returns how many bytes it delivered, fewer than
// asked near the end and 0 once the buffer is used up, which giflib takes as a failed read.
int readBytes(GifFileType* gif, GifByteType* out, int count) {
  auto* source = static_cast<Bytes*>(gif->UserData);
  // With 10 bytes, offset 8 and a request for 5, this gives 2. The offset never passes the size,
  // so the unsigned subtraction cannot wrap.
  const std::size_t taken =
      std::min(static_cast<std::size_t>(count), source->bytes->size() - source->offset);
  std::memcpy(out, source->bytes->data() + source->offset, taken);
  source->offset += taken;
  return static_cast<int>(taken);
}

// giflib's own decoding: every frame is full size and opaque, so each is its raster alone.
std::vector<Picture> decodeGifWithGiflib(const std::vector<uint8_t>& bytes) {
  // Giflib keeps the address of this local as UserData, so it must live until DGifCloseFile.
  Bytes source{&bytes, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&source, readBytes, &error);
  EXPECT_NE(gif, nullptr);
  EXPECT_EQ(DGifSlurp(gif), GIF_OK);
  std::vector<Picture> frames;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    // A frame's own colour table takes precedence over the table shared by the file.
    const ColorMapObject* map =
        image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    // Sized from the frame's rectangle, not from the GIF's screen, so a frame stored as a smaller
    // patch gives fewer pixels and fails the comparison with the still.
    Picture frame(image.ImageDesc.Width, image.ImageDesc.Height);
    for (std::size_t p = 0; p < frame.pixels.size(); ++p) {
      const GifColorType& c = map->Colors[image.RasterBits[p]];
      frame.pixels[p] = veldot::host::rgb(c.Red, c.Green, c.Blue);
    }
    frames.push_back(frame);
  }
  // This frees the saved rasters and colour tables; the frames returned hold colours already
  // copied out of them.
  DGifCloseFile(gif, &error);
  return frames;
}

// Uses libwebp's animation decoder, which hands back the whole composed canvas for each frame, so
// a file that stores just the changed part of a frame still compares with a full still.
std::vector<Picture> decodeWebpWithLibwebp(const std::vector<uint8_t>& bytes) {
  const WebPData data{bytes.data(), bytes.size()};
  WebPAnimDecoderOptions options;
  WebPAnimDecoderOptionsInit(&options);
  // Four bytes a pixel in the order red, green, blue, alpha; the 4 * p indexing below relies on it
  // and leaves alpha out.
  options.color_mode = MODE_RGBA;
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  EXPECT_NE(decoder, nullptr);
  WebPAnimInfo info;
  WebPAnimDecoderGetInfo(decoder, &info);
  std::vector<Picture> frames;
  while (WebPAnimDecoderHasMoreFrames(decoder)) {
    uint8_t* rgba = nullptr;
    int timestamp = 0;
    // The pixels belong to the decoder and are overwritten by the next call, so they are copied
    // into a Picture before the loop goes on.
    WebPAnimDecoderGetNext(decoder, &rgba, &timestamp);
    Picture frame(static_cast<int>(info.canvas_width), static_cast<int>(info.canvas_height));
    for (std::size_t p = 0; p < frame.pixels.size(); ++p) {
      frame.pixels[p] = veldot::host::rgb(rgba[4 * p], rgba[4 * p + 1], rgba[4 * p + 2]);
    }
    frames.push_back(frame);
  }
  WebPAnimDecoderDelete(decoder);
  return frames;
}

class VeldotAnimate : public fixture::ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    for (int i = 0; i < kFrames; ++i) {
      // Numbering starts at 0 without gaps, giving depth0.png to depth3.png, the names that the
      // pattern depth%d.png in animate() stands for.
      writeBytes(frameName(i), veldot::image::encodePng(movingSquare(i)));
    }
  }

  static std::string frameName(int i) { return "depth" + std::to_string(i) + ".png"; }

  // The stereograms render makes of each frame, with options.
  std::vector<Picture> stills(const std::vector<std::string>& options) {
    std::vector<Picture> frames;
    // Each round overwrites the same still.png, so it has to be decoded before the next render.
    for (int i = 0; i < kFrames; ++i) {
      std::vector<std::string> args = {"render", frameName(i), "-o", "still.png"};
      args.insert(args.end(), options.begin(), options.end());
      const fixture::RunResult run = veldot(args);
      EXPECT_EQ(run.exitCode, 0) << run.err;
      frames.push_back(decodePngWithLibpng(readBytes("still.png")));
    }
    std::filesystem::remove(path("still.png"));
    return frames;
  }

  // Returns the run unchecked; callers assert the exit code themselves. The form of output picks
  // the result: a .gif or .webp file, or a directory of PNGs for a name ending in a slash.
  fixture::RunResult animate(const std::string& output, const std::vector<std::string>& options) {
    std::vector<std::string> args = {"animate", "depth%d.png", "-o", output};
    args.insert(args.end(), options.begin(), options.end());
    return veldot(args);
  }
};

TEST_F(VeldotAnimate, EveryFrameDecodesToTheStillRenderInEachFormat) {
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{},
        {"--oversample", "1", "--renderer", "doit"},
        {"--method", "3", "--dots", "red,green,blue,white"}}) {
    const std::vector<Picture> expected = stills(options);
    ASSERT_EQ(animate("out.gif", options).exitCode, 0);
    ASSERT_EQ(animate("out.webp", options).exitCode, 0);
    ASSERT_EQ(animate("frames/", options).exitCode, 0);
    const std::vector<Picture> gif = decodeGifWithGiflib(readBytes("out.gif"));
    const std::vector<Picture> webp = decodeWebpWithLibwebp(readBytes("out.webp"));
    // Sizes are asserted first because the loop below indexes both vectors up to kFrames.
    ASSERT_EQ(gif.size(), expected.size());
    ASSERT_EQ(webp.size(), expected.size());
    for (int i = 0; i < kFrames; ++i) {
      EXPECT_EQ(gif[i].pixels, expected[i].pixels) << "gif frame " << i;
      EXPECT_EQ(webp[i].pixels, expected[i].pixels) << "webp frame " << i;
      char name[32];
      std::snprintf(name, sizeof name, "frames/frame%05d.png", i);
      EXPECT_EQ(decodePngWithLibpng(readBytes(name)).pixels, expected[i].pixels) << name;
    }
    // The next round writes to frames/ again, and the command refuses a directory that is not
    // empty.
    std::filesystem::remove_all(path("frames"));
  }
}

TEST_F(VeldotAnimate, TheBackgroundStandsStillUnlessDotsAreFresh) {
  for (const bool fresh : {false, true}) {
    std::vector<std::string> options = {"--oversample", "1"};
    if (fresh) options.push_back("--fresh-dots");
    ASSERT_EQ(animate("out.gif", options).exitCode, 0);
    const std::vector<Picture> frames = decodeGifWithGiflib(readBytes("out.gif"));
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(kFrames));
    // Counts background rows that are identical in all the frames, across the full output width,
    // which includes the strip added at the side.
    int stillRows = 0;
    for (int y = 0; y < kHeight; ++y) {
      if (y >= kSquareTop && y < kSquareBottom) continue;
      bool same = true;
      for (int i = 1; i < kFrames; ++i) {
        const auto row = static_cast<std::ptrdiff_t>(y) * frames[i].width;
        same = same && std::equal(frames[i].pixels.begin() + row,
                                  frames[i].pixels.begin() + row + frames[i].width,
                                  frames[0].pixels.begin() + row);
      }
      // The bool adds 1 or 0.
      stillRows += same;
    }
    // Without fresh dots all 40 - 14 = 26 background rows must stand still; with them not one may,
    // so a single repeated row fails the test.
    EXPECT_EQ(stillRows, fresh ? 0 : kHeight - (kSquareBottom - kSquareTop)) << fresh;
    // Fresh dots are new in every frame and the same on every run.
    const std::vector<uint8_t> first = readBytes("out.gif");
    ASSERT_EQ(animate("again.gif", options).exitCode, 0);
    EXPECT_EQ(readBytes("again.gif"), first);
  }
}

TEST_F(VeldotAnimate, AnyNumberOfWorkersMakesTheSameFile) {
  for (const std::string output : {"out.gif", "out.webp"}) {
    ASSERT_EQ(animate(output, {"-j", "1"}).exitCode, 0);
    // The plain one-worker file is kept for the whole inner loop, which overwrites output four
    // times for each job count.
    const std::vector<uint8_t> serial = readBytes(output);
    for (const std::string jobs : {"3", "8"}) {
      ASSERT_EQ(animate(output, {"-j", jobs, "--fresh-dots"}).exitCode, 0);
      const std::vector<uint8_t> fresh = readBytes(output);
      // The one-worker run is the reference here too, made after the parallel one, whose bytes
      // were read before this overwrites them.
      ASSERT_EQ(animate(output, {"-j", "1", "--fresh-dots"}).exitCode, 0);
      EXPECT_EQ(readBytes(output), fresh) << output << " -j " << jobs << " --fresh-dots";
      ASSERT_EQ(animate(output, {"-j", jobs}).exitCode, 0);
      EXPECT_EQ(readBytes(output), serial) << output << " -j " << jobs;
    }
  }
}

TEST_F(VeldotAnimate, RangesAddUpToTheWholeAnimation) {
  ASSERT_EQ(animate("whole/", {"--fresh-dots"}).exitCode, 0);
  // The end of a range is exclusive, so :1 is frame 0 alone.
  ASSERT_EQ(animate("first/", {"--fresh-dots", "--frames", ":1"}).exitCode, 0);
  // An end beyond the sequence is cut to it: 1:99 gives frames 1 to 3.
  ASSERT_EQ(animate("rest/", {"--fresh-dots", "--frames", "1:99"}).exitCode, 0);
  for (int i = 0; i < kFrames; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "frame%05d.png", i);
    // A part keeps the frame numbers of the whole, so rest/ starts at frame00001.png. As the bytes
    // must match with fresh dots, a frame's dots have to follow from its number in the sequence,
    // not its place in the range.
    const std::string part = std::string(i < 1 ? "first/" : "rest/") + name;
    EXPECT_EQ(readBytes(part), readBytes(std::string("whole/") + name)) << name;
  }
}

TEST_F(VeldotAnimate, TheDemoAnimatesAndLoops) {
  const fixture::RunResult run = veldot({"demo", "--frames", "3", "--oversample", "1"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // No output is named above; with --frames the demo writes demo.gif.
  const std::vector<Picture> frames = decodeGifWithGiflib(readBytes("demo.gif"));
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_NE(frames[0].pixels, frames[1].pixels);
  // Frame 0 of the cycle is the still demo's dome at its lowest, not the still scene itself.
  EXPECT_EQ(frames[0].width, 640 + 91);
}

// One refused command line. In the table, exit code 2 goes with arguments the command cannot
// accept and 1 with files or directories that turn out unusable; message is a part of the expected
// error text.
struct BadSequence {
  std::vector<std::string> args;
  int exitCode;
  std::string message;
};

TEST_F(VeldotAnimate, BadSequencesSayWhichFrameAndLeaveNothing) {
  writeBytes("odd.png", veldot::image::encodePng(Picture(kWidth + 2, kHeight, 0)));
  std::vector<uint8_t> truncated = veldot::image::encodePng(movingSquare(2));
  // Half a PNG. In the table it stands between two good frames, so the failure comes in the middle
  // of a sequence.
  truncated.resize(truncated.size() / 2);
  writeBytes("broken.png", truncated);
  // Starts with the GIF signature but ends after 13 bytes, before any image.
  writeBytes("corrupt.gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0xF7, 0, 0});
  std::filesystem::create_directory(path("empty"));
  std::filesystem::create_directory(path("taken"));
  writeBytes("taken/keep.png", readBytes("depth0.png"));
  // Taken once the inputs above are all in place; each case must leave the directory exactly like
  // this, so cases need no cleaning up between them.
  const std::vector<std::string> before = files();
  const BadSequence table[] = {
      {{"animate", "depth0.png", "odd.png", "-o", "out.gif"}, 1, "odd.png is 122x40"},
      {{"animate", "empty", "-o", "out.gif"}, 1, "holds no frames"},
      {{"animate", "nothing%03d.png", "-o", "out.gif"}, 1, "matches no file"},
      {{"animate", "depth0.png", "broken.png", "depth1.png", "-o", "out.webp"}, 1, "broken.png"},
      {{"animate", "corrupt.gif", "-o", "out.gif"}, 1, "corrupt.gif"},
      {{"animate", "depth%d.png", "-o", "out.avi"},
       2,
       ".mp4, .mov, .webm, .mkv, .gif, .webp or a directory"},
      {{"animate", "depth%d.png", "-o", "taken"}, 1, "not an empty directory"},
      {{"animate", "depth%s.png", "-o", "out.gif"}, 2, "frame pattern"},
      {{"animate", "depth%d.png", "-o", "out.gif", "--frames", "7:9"}, 2, "holds no frame"},
      // The two commands' --frames differ: a count here, a range there.
      {{"animate", "depth%d.png", "-o", "out.gif", "--frames", "5"},
       2,
       "--frames 5: expected FROM:TO, frame numbers from 0, e.g. 0:24 or 24: (a range, not a "
       "count: :5 is the first 5 frames, 5:6 frame 5 alone)"},
      {{"demo", "--frames", "3:9"},
       2,
       "demo takes a count of frames, 1 to 10000, e.g. --frames 24, got '3:9'"},
      {{"demo", "--frames", "0"}, 2, "expected a whole number from 1 to 10000, got '0'"},
  };
  for (const BadSequence& bad : table) {
    const fixture::RunResult run = veldot(bad.args);
    EXPECT_EQ(run.exitCode, bad.exitCode) << bad.args[1] << ": " << run.err;
    EXPECT_NE(run.err.find(bad.message), std::string::npos) << bad.args[1] << ": " << run.err;
    // One newline means the error is a single line, with no usage text or second message after it.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(files(), before) << bad.args[1] << ": something was left behind";
  }
}

}  // namespace
