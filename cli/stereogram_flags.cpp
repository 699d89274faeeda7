/*
 * Declares the command-line options that commands share and turns the parsed flags into what
 * rendering needs. Most values are stored as typed text in optional strings, empty when the option
 * was not given, and are not judged here; --jobs and --max-memory are checked during parsing. The
 * add functions come first and keep references to their targets, which must outlive the parse.
 * Then renderJobs, explainWhenAsked and stereogramOptions read the filled flags.
 */
#include "stereogram_flags.h"

#include <charconv>
#include <iostream>
#include <memory>

#include "veldot_image.h"
#include "veldot_workers.h"

namespace veldot::cli {

// Sets target only when the option is on the command line, so later code can tell an option left
// out from one given with its default value. The returned option lets the caller add rules such as
// excludes.
CLI::Option* addText(CLI::App* command, const std::string& name, std::optional<std::string>& target,
                     const std::string& help, const std::string& type) {
  // The callback holds target by reference, so target must not move or die before parsing is done.
  return command
      ->add_option_function<std::string>(
          name, [&target](const std::string& text) { target = text; }, help)
      ->type_name(type);
}

// A check that accepts text only if all of it is a decimal number within least and most, both
// included. It leaves the text as it is; CLI11 does the conversion to the option's own type.
CLI::Validator wholeNumber(int least, int most) {
  return CLI::Validator(
      [least, most](std::string& text) -> std::string {
        int value = 0;
        const char* end = text.data() + text.size();
        const auto [stop, error] = std::from_chars(text.data(), end, value);
        // Each test refuses something different: error is set for text without digits and for
        // numbers too large for int, and stop falls short of end for "4x", where 4 is read and the
        // x is left over. The empty string returned tells CLI11 that the value is good.
        if (error == std::errc{} && stop == end && value >= least && value <= most) return {};
        return "expected a whole number from " + std::to_string(least) + " to " +
               std::to_string(most) + ", got '" + text + "'";
      },
      "");
}

// The three values go into separate targets. How they depend on each other, such as the default
// renderer when --method is given, is told in the help but not worked out here.
void addRendererFlags(CLI::App* command, std::optional<std::string>& renderer,
                      std::optional<std::string>& method,
                      std::optional<std::string>& depthDivisor) {
  addText(command, "--renderer", renderer,
          "doit (direct shift), doit2 (chained pairs) or rdsgen (methods); default doit2, or "
          "rdsgen when --method or --depth-divisor is given",
          "doit|doit2|rdsgen");
  addText(command, "--method", method,
          "rdsgen: 1 scaled shift, 2 symmetric pairs, 3 hidden-surface removal; default 3",
          "1|2|3");
  addText(command, "--depth-divisor", depthDivisor,
          "rdsgen: flattens the depth (1 is deepest); default 3, with method 1 5");
}

// The limit stays text here; readPictureWithin hands it on to host::checkPictureSize.
void addMaxPixels(CLI::App* command, std::optional<std::string>& maxPixels) {
  addText(command, "--max-pixels", maxPixels,
          "refuse pictures read with more pixels than this, from their headers before decoding; "
          "default 400000000");
}

void addMaxMemory(CLI::App* command) {
  // Unlike the other options this one has no target: its callback sets the memory budget while the
  // command line is being parsed, so the budget holds for whatever runs afterwards.
  command
      ->add_option_function<std::string>(
          "--max-memory",
          [](const std::string& text) { image::setMemoryBudget(image::parseMemorySize(text)); },
          "refuse inputs whose reading, decoding or animating would hold more memory than this "
          "(e.g. 512M, 4G), worked out from their headers before anything is allocated; default "
          "2G, or half the machine's memory where that is less")
      ->type_name("SIZE")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            // CLI11 runs this check before the callback, so a bad size is reported as a usage
            // error and the callback only sees text that has already been parsed once. Errors
            // other than host::Error pass through.
            try {
              image::parseMemorySize(text);
            } catch (const host::Error&) {
              return "expected a size of 16M or more, in bytes or with K, M, G or T (powers of "
                     "1024), e.g. 512M or 4G, got '" +
                     text + "'";
            }
            return {};
          },
          ""));
}

host::Image readPictureWithin(const std::string& path,
                              const std::optional<std::string>& maxPixels) {
  // Opening gives access to the dimensions, and both checks below use them before wholeImage
  // gathers all the rows in memory.
  const std::unique_ptr<host::DepthRows> rows = image::openPicture(path);
  host::checkPictureSize(path, rows->width(), rows->height(), maxPixels);
  // The cast keeps the whole product in 64 bits, as the factors are multiplied from the left:
  // 50000 by 50000 pixels is 2500000000, already more than a 32-bit int holds.
  image::checkMemoryBudget(path, "holding the picture whole",
                           sizeof(host::Rgba16) * uint64_t(rows->width()) * rows->height());
  return host::wholeImage(*rows);
}

const char* const kViewHelp =
    "wall (default): for wall-eyed viewing, the eyes meeting behind the picture as when looking "
    "through it; cross: for cross-eyed viewing, the eyes crossing in front of it. Viewed the "
    "other way, a picture shows its depth inside out";

void addStereogramFlags(CLI::App* command, StereogramFlags& flags) {
  // Must be a reference: the options registered below write into flags itself, long after this
  // function has returned.
  host::StereogramOptions& options = flags.options;
  addRendererFlags(command, options.renderer, options.method, options.depthDivisor);
  addText(command, "--strip-width", options.stripWidth,
          "key strip width in pixels = far-plane repeat; default depth width / 7, 16 to 120");
  addText(command, "--levels", options.levels,
          "depth levels the picture is cut into; default: as many as the strip width resolves");
  // The pointers to --dots and --pattern are kept only to make the two exclude each other.
  auto* dots = addText(command, "--dots", options.dots,
                       "key strip dot colours, e.g. black,white or #ff0000,#00ff00,#0000ff "
                       "(repeat a colour to weight it); default black,white",
                       "LIST");
  // The path is stored beside the options rather than in them; stereogramOptions later tells the
  // options that there is one.
  auto* pattern = addText(
      command, "--pattern", flags.patternPath,
      "a picture (any format render reads) to use as the key strip: a textured stereogram", "TILE");
  // In CLI11 an exclusion works both ways, so one call covers either order on the command line.
  dots->excludes(pattern);
  addText(command, "--seed", options.seed,
          "another draw of the random dots, reproducible: 0 to 18446744073709551615; default 0",
          "N");
  addText(command, "--oversample", options.oversample,
          "render K times as wide with K times the levels, then average K columns to a pixel: "
          "depth in steps of 1/K pixel (1 to 8); default: the finest the renderer's limits allow",
          "K");
  addText(command, "--view", options.view, kViewHelp, "wall|cross");
  addText(command, "--hidden-surface", options.hiddenSurface,
          "doit2: on (default) leaves the pairs of points one eye cannot see unlinked; off "
          "links every pair, as the plain renderer does",
          "on|off");
  command->add_flag("--invert", options.invert, "darker is nearer (default: brighter is nearer)");
  command->add_flag("--guide-dots", options.guideDots,
                    "two focusing dots above the picture, one strip width apart");
  // The help of the print options says "with --dpi", but parsing does not enforce it; the one rule
  // set here is that --print-size and --width, which both fix the size, cannot be given together.
  addText(command, "--dpi", options.dpi,
          "the output's resolution, dots per inch: the strip width and levels then follow from "
          "--eye-separation and --depth-of-field, and the file records it");
  addText(command, "--eye-separation", options.eyeSeparation,
          "with --dpi: the viewer's eyes' separation, in mm, cm or in; default 6.35cm", "LEN");
  addText(command, "--depth-of-field", options.depthOfField,
          "with --dpi: the depth shown, a fraction of the viewing distance, 0 to 1 (e.g. 1/3, "
          "0.25); default 1/3",
          "F");
  auto* printSize = addText(command, "--print-size", options.printSize,
                            "with --dpi: fit the picture to WxH (e.g. 30x20cm, 8x10in) or a "
                            "paper (A0 to A6, letter, legal, tabloid; turned as fits best)",
                            "WxH");
  auto* printWidth = addText(command, "--width", options.printWidth,
                             "with --dpi: the whole picture's width, e.g. 100cm or 40in; "
                             "the height follows the depth map",
                             "LEN");
  printSize->excludes(printWidth);
  addText(command, "--dot-size", options.dotSize,
          "each dot N x N output pixels (1 to 64); default 1, or with --dpi the nearest to 0.3 mm");
  command->add_flag("--explain", flags.explain,
                    "print the plan (size, dots, separations, levels) on standard error first");
  addMaxPixels(command, options.maxPixels);
  addMaxMemory(command);
  // Stored as a number, not as text. The check refuses 0 and below, so such a value in flags.jobs
  // can only mean that the option was not given, which is how renderJobs reads it.
  command
      ->add_option("-j,--jobs", flags.jobs,
                   "render with up to N processes at once: bands of a picture (fewer for a small "
                   "one; the picture is the same) or frames of an animation; default: one per "
                   "available core (1 to 4096)")
      ->type_name("N")
      ->check(wholeNumber(1, 4096));
}

int renderJobs(const StereogramFlags& flags) {
  return flags.jobs > 0 ? flags.jobs : workers::availableCores();
}

void explainWhenAsked(const StereogramFlags& flags, const host::StereogramPlan& plan) {
  // Flushed at once, so that the plan is out before the caller goes on to its next step.
  if (flags.explain) std::cerr << host::explainPlan(plan) << std::flush;
}

host::StereogramOptions stereogramOptions(const StereogramFlags& flags) {
  // A copy, so the parsed flags stay as they were.
  host::StereogramOptions options = flags.options;
  // Only the fact that a pattern was given goes into the options; a caller that needs the picture
  // itself takes the path from flags. Use this result rather than flags.options, where pattern has
  // not been set from the path.
  options.pattern = flags.patternPath.has_value();
  return options;
}

}  // namespace veldot::cli
