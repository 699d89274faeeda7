// The picture files of the public header: pictures opened and read a band at a time (from files
// and standard input), and PNG files written as rows come.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "png_writer.h"
#include "support/png_fixture.h"
#include "veldot_host.h"
#include "veldot_image.h"

namespace {

using veldot::host::Image;
using veldot::host::Picture;

// Gives each test a scratch directory named with the process id, so test processes running at once
// stay out of each other's files. Tests of one process share the name, which is why TearDown
// empties it away before the next SetUp.
class PictureFiles : public testing::Test {
 protected:
  void SetUp() override {
    directory_ = std::filesystem::temp_directory_path() /
                 ("veldot-picture-files-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  // Returns the full path, so a call can stand wherever a file name is wanted. The stream is a
  // temporary that dies at the end of its statement, so the bytes are flushed and the file closed
  // before the path is handed back.
  std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::string path = (directory_ / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::string path(const std::string& name) const { return (directory_ / name).string(); }

  // Stream-buffer iterators take the bytes raw, whitespace included. A file that cannot be opened
  // comes back empty, so a comparison with real contents fails instead of throwing.
  static std::vector<uint8_t> bytesAt(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::filesystem::path directory_;
};

std::vector<uint8_t> bytesOf(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// Red steps by 7, which shares no factor with 256, so it repeats only after 256 columns, and green
// follows the row: a shifted or swapped band shows up as different pixels.
Picture gradient(int width, int height) {
  Picture picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) picture.at(x, y) = veldot::host::rgb(x * 7 % 256, y % 256, 9);
  }
  return picture;
}

// Turns a thrown Error into its message, so a test can compare the whole text. "no failure" equals
// none of the expected messages, so a step that wrongly succeeds fails the comparison too;
// exceptions of other types pass through.
std::string failureOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const veldot::host::Error& failure) {
    EXPECT_EQ(failure.kind(), veldot::host::ErrorKind::kInput);
    return failure.what();
  }
  return "no failure";
}

TEST_F(PictureFiles, OpensWithTheSizeKnownAndReadsBandsAsTheWholeReads) {
  // Heights 41, 4 and 3 give both even and odd row counts for bands of two, over a PNG, a text PGM
  // with maxval 7 and a binary PPM (2 x 3 pixels of 3 bytes, hence 18).
  const std::string files[] = {
      write("a.png", veldot::image::encodePng(gradient(23, 41))),
      write("b.pgm", bytesOf("P2 3 4 7\n0 1 2\n3 4 5\n6 7 0\n1 2 3\n")),
      write("c.ppm", bytesOf(std::string("P6 2 3 255\n") + std::string(18, '\x41'))),
  };
  for (const std::string& file : files) {
    const Image whole = veldot::image::readPicture(file);
    const auto rows = veldot::image::openPicture(file);
    ASSERT_EQ(rows->width(), whole.width) << file;
    ASSERT_EQ(rows->height(), whole.height) << file;
    Image banded(whole.width, whole.height);
    for (int y = 0; y < whole.height; y += 2) {
      // The last band of an odd height is a single row: at height 41, y = 40 leaves min(2, 1) = 1.
      // Asking for two would run past the end of banded.
      rows->read(&banded.at(0, y), std::min(2, whole.height - y));
    }
    EXPECT_EQ(banded.pixels, whole.pixels) << file;
  }
}

TEST_F(PictureFiles, ReportsATruncatedFileWhenItsRowsAreRead) {
  const std::vector<uint8_t> png = veldot::image::encodePng(gradient(300, 200));
  // Half the file keeps the header but loses pixel data, so opening has to succeed and the error
  // has to wait for the read.
  const std::string cut =
      write("cut.png", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2));
  const auto rows = veldot::image::openPicture(cut);  // the header is whole
  EXPECT_EQ(rows->height(), 200);
  std::vector<veldot::host::Rgba16> band(300 * 200);
  EXPECT_EQ(failureOf([&] { rows->read(band.data(), 200); }),
            cut + ": truncated PNG: the file ends before the picture does");
}

TEST_F(PictureFiles, TellsAFileOfAnotherKindOrNoneAtAllFromItsFirstBytes) {
  const std::string empty = write("empty.png", {});
  const std::string text = write("text.png", bytesOf("BM, a bitmap or so"));
  // Starts with P and a digit as PNM files do, but 7 is not among the kinds read, so it must get
  // the same answer as plain text.
  const std::string p7 = write("p7.pgm", bytesOf("P7\n"));
  EXPECT_EQ(failureOf([&] { veldot::image::openPicture(empty); }),
            empty +
                ": the file is empty; expected PNG, PNM (PBM, PGM, PPM, PFM), JPEG, WebP, GIF, "
                "TIFF or EXR");
  for (const std::string& file : {text, p7}) {
    EXPECT_EQ(failureOf([&] { veldot::image::openPicture(file); }),
              file +
                  ": not a picture veldot reads; expected PNG, PNM (PBM, PGM, PPM, PFM), JPEG, "
                  "WebP, GIF, TIFF or EXR");
  }
  EXPECT_EQ(failureOf([&] { veldot::image::openPicture(path("missing.png")); }),
            "cannot read " + path("missing.png") + ": No such file or directory");
}

// "-" reads standard input: here a file put in its place for the call.
TEST_F(PictureFiles, ReadsStandardInputForADash) {
  const Picture picture = gradient(17, 9);
  const std::string file = write("in.png", veldot::image::encodePng(picture));
  // Keeps a second descriptor on the real standard input, since dup2 below closes descriptor 0
  // before reusing it; the copy is what restores it afterwards.
  const int saved = ::dup(STDIN_FILENO);
  const int in = ::open(file.c_str(), O_RDONLY);
  ASSERT_GE(::dup2(in, STDIN_FILENO), 0);
  ::close(in);
  const Image read = veldot::image::readPicture("-");
  ::dup2(saved, STDIN_FILENO);
  ::close(saved);
  // The read gives 16-bit samples, so they go back to 8 bits before being compared with the
  // picture that was encoded.
  EXPECT_EQ(veldot::host::eightBitPicture(read).pixels, picture.pixels);

  // The header promises 4 x 4 = 16 bytes and two follow. The error must name "standard input", not
  // the dash.
  const std::string half = write("half.pgm", bytesOf("P5 4 4 255\n\x01\x02"));
  const int cut = ::open(half.c_str(), O_RDONLY);
  const int kept = ::dup(STDIN_FILENO);
  ::dup2(cut, STDIN_FILENO);
  ::close(cut);
  EXPECT_EQ(failureOf([] { veldot::image::readPicture("-"); }),
            "standard input: truncated PNM: the file ends before the picture does");
  ::dup2(kept, STDIN_FILENO);
  ::close(kept);
}

// A stereogram streamed from the pipeline into a PNG file is the file of the whole picture.
TEST_F(PictureFiles, WritesTheStreamedStereogramAsTheWholeOne) {
  Image depth(700, 300);
  for (int y = 0; y < depth.height; ++y) {
    for (int x = 0; x < depth.width; ++x) {
      const int dx = x - 350, dy = y - 150;
      // A round hill: 60000 at the centre, falling by 3 for each unit of squared distance and
      // clamped to 0 from 20000 on, about 141 pixels out. Without the clamp the negative values
      // would wrap round in uint16_t.
      const auto v = static_cast<uint16_t>(std::max(0, 60000 - 3 * (dx * dx + dy * dy)));
      depth.at(x, y) = veldot::host::Rgba16{v, v, v, 0xFFFF};
    }
  }
  for (const char* dots : {"black,white", "#102030,#405060,#708090,#a0b0c0,red,green,blue"}) {
    veldot::host::StereogramOptions options;
    options.dots = dots;
    options.guideDots = true;
    const veldot::host::StereogramPlan plan =
        veldot::host::planStereogram(options, depth.width, depth.height, std::nullopt, "depth");
    // The length of the colour list names the file, 11.png and 46.png, so the second pass does not
    // find the first one's output at its path.
    const std::string out = path(std::to_string(std::string(dots).size()) + ".png");
    veldot::host::ImageRows rows(depth);
    veldot::image::PngFile file(out);
    veldot::host::renderStereogram(plan, rows, file);
    EXPECT_FALSE(std::filesystem::exists(out));  // nothing before commit
    file.commit();
    // Compares encoded bytes, not just pixels: streaming rows must lead to the same compressed
    // file as encoding the finished picture in one go.
    EXPECT_EQ(bytesAt(out), veldot::image::encodePng(veldot::host::renderStereogram(plan, depth)))
        << dots;
  }
}

}  // namespace
