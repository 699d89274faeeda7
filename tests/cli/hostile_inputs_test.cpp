// Hostile inputs through the built command: a few bytes that promise gigabytes are refused from
// their headers within the memory budget, in one printable line; the command leaves nothing
// behind when it is stopped and ends with its workers.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "png_writer.h"
#include "support/hostile_files.h"
#include "support/run_veldot.h"
#include "support/scenes.h"

namespace {

// Sanitizers reserve terabytes of shadow address space: no address-space cap fits them, and the
// messages alone say the readers refused before allocating.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kCapped = false;
#else
constexpr bool kCapped = true;
#endif

// For runVeldot's inChild: an address space of 1 GiB, far less than any file below asks for, and
// four times the budget the runs give.
void capAddressSpace() {
  if (!kCapped) return;
  const rlimit limit{rlim_t{1} << 30, rlim_t{1} << 30};
  ::setrlimit(RLIMIT_AS, &limit);
}

struct HostileCase {
  const char* name;
  std::string file;
  std::vector<uint8_t> bytes;
  std::string command;  // render or animate
  std::string saying;   // a part of the one line
};

class HostileInputs : public fixture::ScratchTest {
 protected:
  void expectRefusedInOneLine(const std::vector<std::string>& args, const std::string& saying) {
    const fixture::RunResult run = veldot(args, capAddressSpace);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find(saying), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.err.find("out of memory"), std::string::npos) << run.err;
  }
};

TEST_F(HostileInputs, HugeHeadersWithTinyBodiesAreRefusedWithinTheBudget) {
  const HostileCase cases[] = {
      // 7 GB of samples and the picture were read before decoding, from 134 bytes.
      {"Tiff", "bomb.tif", hostile::floatTiff(10000, 10000, 8), "render",
       "bomb.tif: decoding the picture takes 7248 MiB, more than --max-memory 256 MiB"},
      {"GifScreen", "screen.gif", hostile::gifScreen(20000, 1), "render",
       "screen.gif: decoding the picture takes 3052 MiB, more than --max-memory 256 MiB"},
      {"WebpCanvas", "canvas.webp", hostile::losslessWebp(16000, 16000), "render",
       "canvas.webp: decoding the picture takes 2930 MiB, more than --max-memory 256 MiB"},
      // Arithmetic coding has no floor of bits a block: only the coefficients' size tells.
      {"ProgressiveJpeg", "coefficients.jpg", hostile::progressiveArithmeticJpeg(32000, 32000),
       "render", "coefficients.jpg: decoding the progressive picture takes 5860 MiB"},
      {"Pfm", "short.pfm", hostile::pfmHeader(20000, 20000), "render", "short.pfm: truncated PFM"},
      // OpenEXR allocates an attribute's bytes before it reads them: 2 GiB from 43 bytes.
      {"ExrAttribute", "attribute.exr", hostile::exrAttribute(0x7FFFFFFF), "render",
       "attribute.exr: truncated EXR"},
      {"AnimatedGif", "frames.gif", hostile::gifScreen(20000, 1), "animate",
       "frames.gif: decoding every frame takes"},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(c.file, c.bytes);
    const std::string out = c.command == "render" ? "out.png" : "out.gif";
    expectRefusedInOneLine({c.command, c.file, "-o", out, "--max-memory", "256M"}, c.saying);
    EXPECT_FALSE(std::filesystem::exists(path(out)));
  }
}

TEST_F(HostileInputs, AFileLargerThanTheBudgetIsRefusedFromItsSize) {
  // A GIF header and then 300 MiB of nothing, sparse on disk: refused before a byte is held.
  std::vector<uint8_t> start = hostile::gifScreen(16, 1);
  writeBytes("padded.gif", start);
  std::filesystem::resize_file(path("padded.gif"), std::uintmax_t{300} << 20);
  expectRefusedInOneLine({"render", "padded.gif", "-o", "out.png", "--max-memory", "256M"},
                         "padded.gif: holding the file whole takes 300 MiB, more than "
                         "--max-memory 256 MiB");
}

TEST_F(HostileInputs, AnimateChecksItsOutputBeforeDecodingAnyFrame) {
  // Were the frames decoded first, these would be refused for the budget instead.
  writeBytes("frames.gif", hostile::gifScreen(20000, 1));
  std::filesystem::create_directory(path("full"));
  writeBytes("full/keep.txt", {'x'});
  const struct {
    std::string output;
    int exitCode;
    std::string saying;
  } outputs[] = {
      {"out.png", 2,
       "an animation is written as .mp4, .mov, .webm, .mkv, .gif, .webp or a directory"},
      {"full/", 1, "it exists and is not an empty directory"},
      {"missing/dir/out.gif", 1, "missing/dir/out.gif"},
  };
  for (const auto& output : outputs) {
    const fixture::RunResult run = veldot({"animate", "frames.gif", "-o", output.output});
    EXPECT_EQ(run.exitCode, output.exitCode) << run.err;
    EXPECT_NE(run.err.find(output.saying), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("frames.gif"), std::string::npos) << "the input was read: " << run.err;
  }
}

TEST_F(HostileInputs, AnimateReadsAStillFromStandardInputOnce) {
  const std::vector<uint8_t> depth = veldot::image::encodePng(scene::raisedSquare());
  const fixture::RunResult run =
      veldot({"animate", "-", "-o", "out.gif"}, fixture::standardInputOf(depth));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  writeBytes("depth.png", depth);
  ASSERT_EQ(veldot({"animate", "depth.png", "-o", "file.gif"}).exitCode, 0);
  EXPECT_EQ(readBytes("out.gif"), readBytes("file.gif"));
}

TEST_F(HostileInputs, AnimateRendersWithFewerWorkersWhereTheBudgetHoldsFewer) {
  // A worker holds some 24 MB for a 1000 x 1000 frame as a GIF, the command 19 MB beside: 48M
  // holds one worker and not two, 16M not even one.
  writeBytes("depth.png", veldot::image::encodePng(veldot::host::Picture(1000, 1000, 0x404040)));
  const std::vector<std::string> frames = {"animate", "depth.png", "depth.png", "-o"};
  auto args = [&](const std::string& out, const std::vector<std::string>& more) {
    std::vector<std::string> all = frames;
    all.push_back(out);
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  ASSERT_EQ(veldot(args("one.gif", {"-j", "1"})).exitCode, 0);
  const fixture::RunResult fitted = veldot(args("fitted.gif", {"-j", "4", "--max-memory", "48M"}));
  EXPECT_EQ(fitted.exitCode, 0) << fitted.err;
  EXPECT_EQ(readBytes("fitted.gif"), readBytes("one.gif"));
  const fixture::RunResult none = veldot(args("none.gif", {"--max-memory", "16M"}));
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.err.find("depth.png: rendering the animation takes"), std::string::npos)
      << none.err;
  EXPECT_FALSE(std::filesystem::exists(path("none.gif")));
}

TEST_F(HostileInputs, PicturesAreReadAsPicturesWhateverTheirName) {
  const std::vector<uint8_t> depth = veldot::image::encodePng(scene::raisedSquare());
  writeBytes("depth.png", depth);
  ASSERT_EQ(veldot({"render", "depth.png", "-o", "depth.jpg"}).exitCode, 0);
  std::filesystem::copy(path("depth.jpg"), path("photo.stl"));
  std::filesystem::copy(path("depth.jpg"), path("photo.obj"));
  for (const char* name : {"photo.stl", "photo.obj"}) {
    const fixture::RunResult run = veldot({"render", name, "-o", std::string(name) + ".png"});
    EXPECT_EQ(run.exitCode, 0) << name << ": " << run.err;
  }
  ASSERT_EQ(veldot({"render", "depth.jpg", "-o", "direct.png"}).exitCode, 0);
  EXPECT_EQ(readBytes("photo.stl.png"), readBytes("direct.png"));
}

TEST_F(HostileInputs, ControlBytesFromFilesAndNamesAreShownEscaped) {
  writeBytes("escape.pfm",
             {'P', 'F', '\n', '1', 0x1b, '[', '3', '1', 'm', 0x07, ' ', '2', '\n', '-', '1', '\n'});
  fixture::RunResult run = veldot({"render", "escape.pfm", "-o", "out.png"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("the width '1\\x1b[31m\\x07' is not a whole number"), std::string::npos)
      << run.err;
  run = veldot({"animate", "a\nb.png", "c.png", "-o", "out.gif"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("a\\x0ab.png"), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  for (const char c : run.err) EXPECT_TRUE(c == '\n' || c >= 0x20) << run.err;
}

// The command run in a child that adopts the orphans of its descendants: a worker that outlived
// the command would be its child after the command ends. True when none is left.
bool endsWithItsWorkers(const std::vector<std::string>& args,
                        const std::filesystem::path& directory) {
  const pid_t reaper = ::fork();
  if (reaper == 0) {
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    const fixture::RunResult run = fixture::runVeldot(args, directory);
    if (run.exitCode != 0) ::_exit(2);
    errno = 0;
    const pid_t left = ::waitpid(-1, nullptr, WNOHANG);
    ::_exit(left < 0 && errno == ECHILD ? 0 : 1);
  }
  int status = 0;
  ::waitpid(reaper, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(HostileInputs, NoWorkerOutlivesTheCommand) {
  // Wide enough for four workers, one per half million window pixels.
  writeBytes("depth.png", veldot::image::encodePng(veldot::host::Picture(2000, 1200, 0x808080)));
  for (int run = 0; run < 5; ++run) {
    EXPECT_TRUE(endsWithItsWorkers({"render", "depth.png", "-o", "out.png", "-j", "4"},
                                   std::filesystem::path(path("."))))
        << "run " << run;
  }
}

// Entries of directory whose names begin with prefix.
std::vector<std::string> entriesStartingWith(const std::string& directory,
                                             const std::string& prefix) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  return names;
}

TEST_F(HostileInputs, AFrameDirectoryInProgressIsRemovedOnStoppingSignals) {
  writeBytes("depth.png", veldot::image::encodePng(scene::raisedSquare()));
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    std::vector<std::string> args = {VELDOT_CLI_PATH, "animate"};
    for (int i = 0; i < 5000; ++i) args.push_back("depth.png");
    for (const char* more : {"-o", "frames/", "-j", "1"}) args.push_back(more);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::string directory = path(".");
    const pid_t child = ::fork();
    if (child == 0) {
      if (::chdir(directory.c_str()) != 0) ::_exit(127);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    // Until the first frame is in the directory in progress; the run takes far longer.
    std::vector<std::string> parts;
    for (bool framed = false; !framed;) {
      parts = entriesStartingWith(directory, "frames.part-");
      framed = !parts.empty() &&
               !std::filesystem::is_empty(std::filesystem::path(directory) / parts.front());
      if (!framed) ::usleep(2000);
    }
    ::kill(child, signal);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
    EXPECT_TRUE(entriesStartingWith(directory, "frames").empty());
  }
}

TEST_F(HostileInputs, AFrameDirectoryKeepsWhatItReplacesAndFitsLongNames) {
  writeBytes("depth.png", veldot::image::encodePng(scene::raisedSquare()));
  // A replaced empty directory keeps its mode, setgid included.
  std::filesystem::create_directory(path("kept"));
  ASSERT_EQ(::chmod(path("kept").c_str(), 02750), 0);
  ASSERT_EQ(veldot({"animate", "depth.png", "-o", "kept/"}).exitCode, 0);
  struct stat info {};
  ASSERT_EQ(::stat(path("kept").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 02750u);
  EXPECT_TRUE(std::filesystem::exists(path("kept/frame00000.png")));
  // Named through a symbolic link, the directory it leads to takes the frames.
  std::filesystem::create_directory(path("target"));
  std::filesystem::create_directory_symlink("target", path("link"));
  ASSERT_EQ(veldot({"animate", "depth.png", "-o", "link/"}).exitCode, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(path("link")));
  EXPECT_TRUE(std::filesystem::exists(path("target/frame00000.png")));
  // A link that leads nowhere is refused before any frame, not after every one.
  std::filesystem::create_directory_symlink("nowhere", path("dangling"));
  const fixture::RunResult dangling = veldot({"animate", "depth.png", "-o", "dangling/"});
  EXPECT_EQ(dangling.exitCode, 1);
  EXPECT_NE(dangling.err.find("dangling/: it is a symbolic link to nothing"), std::string::npos)
      << dangling.err;
  // A name as long as a name may be still has room beside it for the frames in progress.
  const std::string longest(250, 'd');
  const fixture::RunResult run = veldot({"animate", "depth.png", "-o", longest + "/"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(path(longest + "/frame00000.png")));
}

TEST_F(HostileInputs, AFramePatternPadsAsPrintfDoes) {
  const std::vector<uint8_t> depth = veldot::image::encodePng(scene::raisedSquare());
  writeBytes("f   1.png", depth);
  writeBytes("f   2.png", depth);
  writeBytes("g0001.png", depth);
  EXPECT_EQ(veldot({"animate", "f%4d.png", "-o", "spaces.gif"}).exitCode, 0);
  EXPECT_EQ(veldot({"animate", "g%04d.png", "-o", "zeros.gif"}).exitCode, 0);
  const fixture::RunResult run = veldot({"animate", "g%4d.png", "-o", "none.gif"});
  EXPECT_NE(run.err.find("matches no file (tried g   0.png and g   1.png)"), std::string::npos)
      << run.err;
}

}  // namespace
