// Every bad run of the veldot executable: one line on stderr saying what is wrong and what
// would be accepted, exit status 2 for usage and 1 for input and output, and no output file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "png_writer.h"
#include "support/run_veldot.h"
#include "support/scenes.h"

namespace {

// One row of the table below: a command line without the program's name, the exit status it must
// end with, and a piece of the error line it must print.
struct BadRun {
  std::vector<std::string> args;
  int exitCode;
  std::string message;  // a part of the line
};

// Fixture that fills the scratch directory with good, damaged and extreme inputs, remembers their
// names, and checks a bad run as a whole: status, message, silence on stdout and the files left
// afterwards.
class VeldotErrors : public fixture::ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    const std::vector<uint8_t> depth = veldot::image::encodePng(scene::raisedSquare());
    writeBytes("depth.png", depth);
    // A PNG ends in a 12-byte IEND chunk. Cutting 20 bytes removes it and 8 bytes of the chunk
    // before, its checksum among them.
    writeBytes("truncated.png", std::vector<uint8_t>(depth.begin(), depth.end() - 20));
    std::vector<uint8_t> corrupt = depth;
    // The signature takes 8 bytes and the header chunk 25, so the second chunk starts at byte 33
    // and byte 40 is the last letter of its type. The chunk's checksum covers the type and no
    // longer agrees.
    corrupt[40] ^= 0xFF;
    writeBytes("corrupt.png", corrupt);
    // The header reads 0 wide and 4 high: well formed, but with no pixels to follow.
    writeBytes("empty.pgm", {'P', '5', ' ', '0', ' ', '4', ' ', '2', '5', '5', '\n'});
    writeBytes("notes.txt", {'h', 'i', '\n'});
    // The next three reach the size limits with few pixels. This one is 32700 wide: a 100-pixel
    // strip makes it 32800, beyond the 32767 columns of a window. Taking strip and 50-column
    // margin off that limit gives the 32617 in the expected message.
    writeBytes("wide.png", veldot::image::encodePng(veldot::host::Picture(32700, 1)));
    // Its stereogram is 5120 wide, or 5180 with half of a 120-pixel strip as margin. Six times
    // that is 31080 and fits in 32767, seven times is 36260 and does not, hence "use 1 to 6".
    writeBytes("broad.png", veldot::image::encodePng(veldot::host::Picture(5000, 1)));
    // Already as high as a picture may be. The guide dots add 9 rows, which makes 32776.
    writeBytes("tall.png", veldot::image::encodePng(veldot::host::Picture(3, 32767)));
    // Taken last, so that it names all the inputs. A file written after this line would count as
    // left behind by the first run checked.
    inputs_ = files();
  }

  // Runs one bad command and checks all that it promises. The output argument names a file that
  // was there before the run and has to be there still; an empty string means there was none.
  void expectRejected(const BadRun& bad, const std::string& output) {
    const fixture::RunResult run = veldot(bad.args);
    // One of the bad runs has no arguments at all, and back() on an empty vector is undefined, so
    // that run gets a label of its own.
    const std::string label = bad.args.empty() ? "(none)" : bad.args.back();
    EXPECT_EQ(run.exitCode, bad.exitCode) << label << ": " << run.err;
    EXPECT_NE(run.err.find(bad.message), std::string::npos) << label << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << label << ": " << run.err;
    // With exactly one newline in the text, a newline at the end means one complete line and
    // nothing after it.
    EXPECT_EQ(run.err.back(), '\n');
    EXPECT_EQ(run.out, "");
    std::vector<std::string> expected = inputs_;
    // The listing is compared as a sorted vector, so the added name must be sorted into its place.
    if (!output.empty()) expected.push_back(output), std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files(), expected) << label << ": a file was left behind";
  }

  std::vector<std::string> inputs_;
};

// Builds a command line that would be complete by itself, with input and output first and the
// options under test after them. The last option thus becomes the label that expectRejected
// prints.
std::vector<std::string> command(const std::string& name, std::vector<std::string> more,
                                 const std::string& input) {
  std::vector<std::string> args = {name, input, "-o", "out.png"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The input comes second, with a good picture as its default, so a row about an option names the
// option alone and a row about an input passes {} and the file.
std::vector<std::string> render(std::vector<std::string> more,
                                const std::string& input = "depth.png") {
  return command("render", std::move(more), input);
}

// Same shape as render. By default it reads a plain depth map, which does not repeat sideways and
// so serves as the input that shows no depth.
std::vector<std::string> reveal(std::vector<std::string> more,
                                const std::string& input = "depth.png") {
  return command("reveal", std::move(more), input);
}

// Limits in the messages are worked out from the options. With strip width 100 and divisor 4, 2 x
// 100 x 4 = 800, and 32767 / 800 leaves 40 levels; oversampling by 2 doubles the strip and leaves
// 20. Method 3 with strip 4 and divisor 1 is bound by 16 x levels, so by 2047. The pixel limit
// 1073676289 is 32767 x 32767. Rows that leave out an argument, or that belong to other commands,
// spell out their command line in full.
const BadRun kBadRuns[] = {
    // Usage: exit 2.
    {{}, 2, "no command given: use render, demo, "},
    {{"paint"}, 2, "unknown command 'paint': use render, demo, "},
    {render({"--colour", "red"}), 2, "not expected: --colour red (see veldot render --help)"},
    {{"render", "depth.png"}, 2, "--output is required"},
    {{"render", "-o", "out.png"}, 2, "DEPTH is required"},
    {{"pattern", "--help"}, 2, "unknown command 'pattern': use render, demo, "},
    {render({"extra", "--invert", "3"}), 2, "arguments were not expected: extra 3 (see"},
    {render({"--max-pixels", "0"}), 2,
     "--max-pixels 0: expected a whole number from 1 to 1073676289"},
    {reveal({"--max-pixels", "lots"}), 2, "--max-pixels lots: expected a whole number from 1 to"},
    {render({"--levels", "0"}), 2, "--levels 0: expected a whole number from 1 to 32767"},
    {render({"--levels", "many"}), 2, "--levels many: expected a whole number from 1 to 32767"},
    {render({"--strip-width", "0"}), 2, "--strip-width 0: expected a whole number from 1 to 32766"},
    {render({"--renderer", "doit", "--strip-width", "10", "--levels", "11"}), 2,
     "11 levels are too many for doit with --strip-width 10: use 1 to 10"},
    {render({"--renderer", "doit2", "--strip-width", "10", "--levels", "12"}), 2,
     "12 levels are too many for doit2 with --strip-width 10: use 1 to 11"},
    {render({"--method", "2", "--strip-width", "100", "--depth-divisor", "4", "--levels", "41"}), 2,
     "41 levels are too many for rdsgen method 2 with --strip-width 100 and --depth-divisor 4: "
     "use 1 to 40"},
    {render({"--method", "3", "--strip-width", "4", "--depth-divisor", "1", "--levels", "3000"}), 2,
     "use 1 to 2047 (2 x strip width x divisor x levels <= 32767 and 16 x divisor x levels"},
    {render({"--method", "2", "--strip-width", "20000", "--depth-divisor", "1"}), 2,
     "leaves no level count (2 x strip width x divisor x levels <= 32767): use a narrower "
     "strip\n"},
    {render({"--method", "2", "--depth-divisor", "23169"}), 2,
     "rdsgen method 2 with --strip-width 16 and --depth-divisor 23169 leaves no level count"},
    {render({"--method", "3", "--depth-divisor", "32767", "--levels", "1"}), 2,
     "rdsgen method 3 with --strip-width 16 and --depth-divisor 32767 leaves no level count"},
    {render({"--method", "4"}), 2, "--method 4: expected a whole number from 1 to 3"},
    {render({"--depth-divisor", "0"}), 2, "--depth-divisor 0: expected a whole number from 1 to"},
    {render({"--renderer", "doit", "--method", "1"}), 2, "--method belongs to --renderer rdsgen"},
    {render({"--renderer", "rds"}), 2, "--renderer rds: expected doit, doit2 or rdsgen"},
    {render({"--dots", "black,mauve"}), 2, "--dots: 'mauve' is not a colour; use #rrggbb"},
    {render({"--dots", "black"}), 2, "--dots gives 1 colour; the key strip takes 2 to 32767"},
    {render({"--dots", "red,blue", "--pattern", "depth.png"}), 2, "--dots excludes --pattern"},
    {{"demo", "--levels", "-3"}, 2, "--levels -3: expected a whole number from 1 to 32767"},
    {{"apply", "depth.png", "-o", "out.png", "--strip-width", "10", "--level-colors", "red,#f00"},
     2,
     "--level-colors names a colour twice"},
    {{"apply", "depth.png", "-o", "out.png", "--strip-width", "10"},
     2,
     "--level-colors is required"},
    // Input and output: exit 1.
    {render({}, "missing.png"), 1, "cannot read missing.png: No such file or directory"},
    {render({}, "truncated.png"), 1, "truncated.png: truncated PNG"},
    {render({}, "corrupt.png"), 1, "corrupt.png: corrupt PNG ("},
    {render({}, "empty.pgm"), 1, "empty.pgm: corrupt PNM: the picture has no pixels (0x4)"},
    {render({}, "notes.txt"), 1, "notes.txt: not a picture veldot reads; expected PNG, PNM"},
    {render({}, "."), 1, "cannot read .: Is a directory"},
    {render({"--max-pixels", "2999"}), 1,
     "depth.png is 100x30 = 3000 pixels, more than --max-pixels 2999; give a larger --max-pixels "
     "to take it"},
    {render({"--max-pixels", "3000", "--pattern", "broad.png"}), 1,
     "broad.png is 5000x1 = 5000 pixels, more than --max-pixels 3000"},
    {reveal({"--max-pixels", "2999"}), 1, "depth.png is 100x30 = 3000 pixels, more than"},
    {{"apply", "depth.png", "-o", "out.png", "--strip-width", "10", "--level-colors", "black",
      "--max-pixels", "2999"},
     1,
     "depth.png is 100x30 = 3000 pixels, more than"},
    {render({"--guide-dots"}, "tall.png"), 1,
     "tall.png is 32767 pixels high; with --guide-dots the stereogram would be 32776, more than "
     "the 32767 rows veldot reads back: leave out --guide-dots or use a lower picture"},
    {{"apply", "tall.png", "-o", "out.png", "--strip-width", "1", "--level-colors", "black",
      "--guide-dots"},
     1,
     "tall.png is 32767 pixels high; with --guide-dots the stereogram would be 32776"},
    {render({"--pattern", "missing.png"}), 1, "cannot read missing.png"},
    {render({"--strip-width", "100"}, "wide.png"), 1,
     "wide.png is 32800 pixels wide with its 100-pixel key strip and the 50-column margin "
     "rendered beside it; a window holds at most 32767 columns, so the depth map may be at most "
     "32617 wide"},
    {render({"--strip-width", "100", "--renderer", "doit"}, "wide.png"), 1,
     "wide.png is 32800 pixels wide with its 100-pixel key strip; a window holds at most 32767 "
     "columns, so the depth map may be at most 32667 wide"},
    {{"render", "depth.png", "-o", "no/such/dir/out.png"}, 1, "cannot write no/such/dir/out.png"},
    {{"render", "depth.png", "-o", "."}, 1, "cannot write .:"},
    {{"apply", "depth.png", "-o", "out.png", "--strip-width", "100", "--level-colors", "black"},
     1,
     "depth.png is 100 pixels wide, no wider than its 100-pixel key strip; it needs at least 101 "
     "columns"},
    // Oversampling, views and reveal.
    {render({"--oversample", "0"}), 2, "--oversample 0: expected a whole number from 1 to 8"},
    {render({"--oversample", "9"}), 2, "--oversample 9: expected a whole number from 1 to 8"},
    {render({"--oversample", "7"}, "broad.png"), 2,
     "--oversample 7 is too large for a stereogram 5120 pixels wide: use 1 to 6 (7 x the width, "
     "half a strip's margin included, must stay within a window's 32767 columns)"},
    {render({"--method", "2", "--strip-width", "100", "--depth-divisor", "4", "--levels", "40",
             "--oversample", "2"}),
     2,
     "--oversample 2 is too large for rdsgen method 2 with --strip-width 100, --depth-divisor 4 "
     "and 40 levels: use 1 (at 2 x the strip width the renderer takes at most "
     "20 levels)"},
    {render({"--view", "sideways"}), 2, "--view sideways: expected wall or cross"},
    {render({"-j", "0"}), 2, "--jobs: expected a whole number from 1 to 4096, got '0'"},
    {{"demo", "--frames", "2", "--fps", "x", "-o", "out.gif"},
     2,
     "--fps: expected a whole number from 1 to 100, got 'x'"},
    {{"demo", "--view", "up"}, 2, "--view up: expected wall or cross"},
    {{"reveal", "depth.png"}, 2, "--output is required"},
    {{"reveal", "-o", "out.png"}, 2, "IN is required"},
    {reveal({"--levels", "0"}), 2, "--levels 0: expected a whole number from 1 to 32767"},
    {reveal({"--oversample", "12"}), 2, "--oversample 12: expected a whole number from 1 to 8"},
    {reveal({"--view", "left"}), 2, "--view left: expected wall or cross"},
    {reveal({}, "missing.png"), 1, "cannot read missing.png: No such file or directory"},
    {reveal({}, "notes.txt"), 1, "notes.txt: not a picture veldot reads"},
    {reveal({}), 1, "depth.png repeats nowhere, so it shows no depth; is it a stereogram?"},
    {reveal({"--strip-width", "100"}), 1,
     "depth.png is 100 pixels wide, no wider than its 100-pixel key strip"},
};

// All rows run in one directory, one after another, so a file left by one of them also fails the
// rows that follow.
TEST_F(VeldotErrors, EachBadRunSaysWhyInOneLineAndWritesNothing) {
  for (const BadRun& bad : kBadRuns) expectRejected(bad, "");
}

TEST_F(VeldotErrors, AFailedRunLeavesAnExistingOutputUntouched) {
  // Four bytes that are not a picture: any write to the file, even a partial one, would show.
  const std::vector<uint8_t> before = {'k', 'e', 'e', 'p'};
  writeBytes("out.png", before);
  // One of each: an option refused, an input refused, an output refused.
  const auto withMessage = [](const std::string& part) {
    // Picks a row by the start of its message and returns a copy. The text passed in has to begin
    // a message in the table, because the iterator is dereferenced directly; rewording one of
    // these three rows means changing it here too.
    return *std::find_if(std::begin(kBadRuns), std::end(kBadRuns),
                         [&](const BadRun& bad) { return bad.message.find(part) == 0; });
  };
  // The first two runs name out.png as their output and fail before replacing it. The third fails
  // on another path and must not touch this file either.
  for (const BadRun& bad :
       {withMessage("12 levels are too many for doit2"), withMessage("corrupt.png: corrupt PNG"),
        withMessage("cannot write no/such/dir/out.png")}) {
    expectRejected(bad, "out.png");
    EXPECT_EQ(readBytes("out.png"), before);
  }
}

TEST_F(VeldotErrors, HelpAndVersionAnswerOnStdout) {
  // Spelling out the type of the first entry lets the loop deduce the element type, and the later
  // entries can then be plain braces.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                               {"render", "--help"},
                                               {"demo", "--help"},
                                               {"apply", "--help"},
                                               {"reveal", "--help"}}) {
    const fixture::RunResult run = veldot(args);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("Usage: veldot"), std::string::npos) << run.out;
  }
  // The answer has to begin with the program's name, with or without a command before --version.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"}, {"render", "--version"}, {"reveal", "--version"}}) {
    const fixture::RunResult version = veldot(args);
    EXPECT_EQ(version.exitCode, 0) << args.back();
    EXPECT_EQ(version.out.rfind("veldot ", 0), 0u) << version.out;
  }
}

}  // namespace
