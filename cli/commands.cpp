/*
 * Turns option text into settings, runs the renderer or the depth finder, and writes the result as
 * a PNG. Options are parsed before a picture file is read; settings that were not given are then
 * completed using the width of the depth map, and checked before the work starts. A depth picture
 * and the demo scene share one rendering path, while apply and reveal first convert their input to
 * an eight-bit picture. Problems found on the way end the run before the output is written.
 */
#include "commands.h"

#include <algorithm>
#include <utility>

#include "atomic_file.h"
#include "colour_list.h"
#include "default_settings.h"
#include "demo_scene.h"
#include "eight_bit_picture.h"
#include "failure.h"
#include "guide_dots.h"
#include "image_reader.h"
#include "option_values.h"
#include "oversampling.h"
#include "png_writer.h"
#include "render_limits.h"
#include "revealed_depth.h"
#include "stereogram.h"
#include "stereogram_strip.h"
#include "view_style.h"

namespace veldot::cli {

namespace {

// An option that was not given stays empty rather than getting a default here, so that later steps
// can tell it from a typed value.
std::optional<int> numberOption(const std::optional<std::string>& text, const std::string& option,
                                int least, int most) {
  if (!text) return std::nullopt;
  return parseWholeNumber(*text, option, least, most);
}

// The renderer options common to every command, parsed but not yet checked against each other.
GivenSettings givenSettings(const std::optional<std::string>& renderer,
                            const std::optional<std::string>& method,
                            const std::optional<std::string>& depthDivisor) {
  GivenSettings given;
  if (renderer) {
    given.renderer = rendererNamed(*renderer);
    if (!given.renderer) {
      failUsage("--renderer " + *renderer + ": expected doit, doit2 or rdsgen");
    }
  }
  // With no --renderer, rdsgen is assumed, so "--method 2" alone is accepted, but together with
  // "--renderer doit" it is a usage error. If both options are present, the message names
  // --method. The renderer can be dereferenced in the message because an empty one never gets past
  // this test.
  if ((method || depthDivisor) && given.renderer.value_or(Renderer::kRdsgen) != Renderer::kRdsgen) {
    failUsage(std::string(method ? "--method" : "--depth-divisor") +
              " belongs to --renderer rdsgen; " + rendererName(*given.renderer) +
              " takes only --strip-width and --levels");
  }
  given.method = numberOption(method, "--method", 1, 3);
  given.depthDivisor = numberOption(depthDivisor, "--depth-divisor", 1, 32767);
  return given;
}

ViewStyle viewOption(const std::optional<std::string>& text) {
  if (!text) return ViewStyle::kWall;
  const std::optional<ViewStyle> view = viewStyleNamed(*text);
  if (!view) failUsage("--view " + *text + ": expected wall or cross");
  return *view;
}

// Everything the options say that needs no file: parsed first, so a mistyped option is
// reported before any file is read.
struct ParsedOptions {
  GivenSettings given;
  std::vector<uint32_t> dots;
  std::optional<int> oversample;
  ViewStyle view = ViewStyle::kWall;
};

ParsedOptions parseOptions(const StereogramOptions& options) {
  ParsedOptions parsed;
  parsed.given = givenSettings(options.renderer, options.method, options.depthDivisor);
  parsed.given.stripWidth = numberOption(options.stripWidth, "--strip-width", 1, kMaxStripWidth);
  parsed.given.levelCount = numberOption(options.levels, "--levels", 1, kMaxLevelCount);
  parsed.oversample = numberOption(options.oversample, "--oversample", 1, kMaxOversample);
  parsed.view = viewOption(options.view);
  // With a pattern the dots are neither parsed nor checked, and the list stays empty. Otherwise
  // the default "black,white" supplies the least number of colours allowed, two.
  if (!options.pattern) {
    parsed.dots = parseColourList(options.dots.value_or("black,white"), "--dots");
    if (parsed.dots.size() < 2 || parsed.dots.size() > 32767) {
      failUsage("--dots gives " + std::to_string(parsed.dots.size()) + " colour" +
                (parsed.dots.size() == 1 ? "" : "s") + "; the key strip takes 2 to 32767");
    }
  }
  return parsed;
}

void writePicture(const Picture& picture, bool guideDots, int stripWidth,
                  const std::string& output) {
  if (guideDots) {
    writeFileAtomically(output, encodePng(withGuideDots(picture, stripWidth)));
    return;
  }
  writeFileAtomically(output, encodePng(picture));  // as it is, not copied first
}

// Takes the depth by value so that it can be moved into the renderer; the subject is the name used
// for it when the window size is checked.
void renderDepth(Image depth, const std::string& subject, const ParsedOptions& parsed,
                 const StereogramOptions& options) {
  // The key strip starts out with the dot colours, and a pattern picture is added when one was
  // given.
  KeyStrip key{parsed.dots, std::nullopt};
  if (options.pattern) key.pattern = readImage(*options.pattern);
  const RenderSettings settings = completeSettings(parsed.given, depth.width);
  checkRenderSettings(settings);
  // The window holds the key strip and the depth map side by side: a strip of 100 and a depth
  // picture 800 wide make it 900 wide.
  checkWindowSize(subject, settings.stripWidth + depth.width, depth.height, settings.stripWidth);
  // Just a typed factor needs this check; without one, the next line picks a factor from the
  // settings and the depth width.
  if (parsed.oversample) checkOversample(settings, depth.width, *parsed.oversample);
  const int oversample = parsed.oversample.value_or(bestOversample(settings, depth.width));
  // Cross-eyed viewing sees depth inside out: its stereogram is that of the inverted depth.
  const bool invert = options.invert != (parsed.view == ViewStyle::kCross);
  // Inverting twice cancels out: with both --invert and --view cross, invert is false and the
  // depth is used as it is. The depth is moved away here, so its width and height have to be read
  // before this call.
  const Picture stereogram = renderStereogram(std::move(depth), settings, key, invert, oversample);
  writePicture(stereogram, options.guideDots, settings.stripWidth, options.output);
}

// A colour's position in the list is its level, so duplicates are looked for in a sorted copy,
// where equal colours are neighbours, and the list is returned in the order typed.
// "#000000,#ffffff,#000000" fails, as levels 0 and 2 could not be told apart.
std::vector<uint32_t> levelColourList(const std::string& text) {
  std::vector<uint32_t> colours = parseColourList(text, "--level-colors");
  std::vector<uint32_t> sorted = colours;
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
    failUsage("--level-colors names a colour twice; every level needs a colour of its own");
  }
  return colours;
}

}  // namespace

void runRender(const std::string& depthPath, const StereogramOptions& options) {
  // Parsed in a statement of its own so that a mistyped option is reported before the depth
  // picture is read.
  const ParsedOptions parsed = parseOptions(options);
  renderDepth(readImage(depthPath), depthPath, parsed, options);
}

void runDemo(const StereogramOptions& options) {
  renderDepth(demoScene(), "the demo scene", parseOptions(options), options);
}

void runApply(const ApplyOptions& options) {
  GivenSettings given = givenSettings(options.renderer, options.method, options.depthDivisor);
  const std::vector<uint32_t> levelColours = levelColourList(options.levelColours);
  given.stripWidth = parseWholeNumber(options.stripWidth, "--strip-width", 1, kMaxStripWidth);
  // Each colour listed is one level. The count is capped before it is converted to int: 40000
  // colours become 32768.
  given.levelCount = static_cast<int>(std::min<std::size_t>(levelColours.size(), 32768));
  const Picture picture = eightBitPicture(readImage(options.input));
  // The strip is already part of the picture here, so the depth map is what remains: 900 pixels
  // with a strip of 100 leave 800. In renderDepth the strip is added to the width instead.
  const RenderSettings settings = completeSettings(given, picture.width - *given.stripWidth);
  checkRenderSettings(settings);
  checkWindowSize(options.input, picture.width, picture.height, settings.stripWidth);
  const Picture stereogram = renderInPlace(picture, settings, levelColours);
  writePicture(stereogram, options.guideDots, settings.stripWidth, options.output);
}

void runReveal(const RevealOptions& options) {
  GivenSettings given = givenSettings(options.renderer, options.method, options.depthDivisor);
  given.levelCount = numberOption(options.levels, "--levels", 1, kMaxLevelCount);
  given.stripWidth = numberOption(options.stripWidth, "--strip-width", 1, kMaxStripWidth);
  const std::optional<int> oversample =
      numberOption(options.oversample, "--oversample", 1, kMaxOversample);
  const ViewStyle view = viewOption(options.view);
  const Picture stereogram = eightBitPicture(readImage(options.input));
  // A typed strip width is used as it is; otherwise it is searched for in the picture, with the
  // view and the other given settings, and 0 means that no repeat was found.
  if (!given.stripWidth) {
    given.stripWidth = findStripWidth(stereogram, given, view);
    if (*given.stripWidth == 0) {
      failInputOutput(options.input +
                      " repeats nowhere, so it shows no depth; is it a stereogram? (--strip-width "
                      "gives the repeat of its far plane)");
    }
  }
  // Has to come before the subtraction below: a picture 100 wide with a strip of 100 would leave a
  // depth map of width 0. Past this test the depth is at least 1 pixel wide.
  if (stereogram.width <= *given.stripWidth) {
    failInputOutput(options.input + " is " + std::to_string(stereogram.width) +
                    " pixels wide, no wider than its " + std::to_string(*given.stripWidth) +
                    "-pixel key strip: there is no depth map to reveal");
  }
  const int depthWidth = stereogram.width - *given.stripWidth;
  const RenderSettings settings = completeSettings(given, depthWidth);
  checkRenderSettings(settings);
  if (oversample) checkOversample(settings, depthWidth, *oversample);
  // Chosen by the same rule as in renderDepth, so a stereogram rendered without --oversample gets
  // the same factor back when its settings and depth width are the same.
  const int factor = oversample.value_or(bestOversample(settings, depthWidth));
  writeFileAtomically(options.output, encodePng(revealDepth(stereogram, settings, factor, view)));
}

}  // namespace veldot::cli
