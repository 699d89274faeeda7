// veldot apply: a renderer run in place over a picture that already holds a key strip and a
// depth map in level colours.
#include <algorithm>

#include "colour_list.h"
#include "default_settings.h"
#include "failure.h"
#include "guide_dots.h"
#include "option_values.h"
#include "picture_size.h"
#include "render_limits.h"
#include "stereogram.h"
#include "typed_options.h"
#include "veldot_host.h"

namespace veldot::host {

namespace {

// The list comes back in the order typed, because a colour's position is its level. Only the copy
// is sorted, which puts equal colours side by side where adjacent_find can see them.
std::vector<uint32_t> levelColourList(const std::string& text) {
  std::vector<uint32_t> colours = parseColourList(text, "--level-colors");
  std::vector<uint32_t> sorted = colours;
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
    failUsage("--level-colors names a colour twice; every level needs a colour of its own");
  }
  return colours;
}

struct ParsedApply {
  GivenSettings given;
  std::vector<uint32_t> levelColours;
};

// Everything that can be judged from the text alone happens here, so all three entry points below
// report the same errors in the same order.
ParsedApply parseApply(const ApplyOptions& options) {
  ParsedApply parsed;
  parsed.given = givenSettings(options.renderer, options.method, options.depthDivisor);
  parsed.levelColours = levelColourList(options.levelColours);
  parsed.given.stripWidth =
      parseWholeNumber(options.stripWidth, "--strip-width", 1, kMaxStripWidth);
  // Capped before the cast, so a list of 40000 colours counts as 32768 levels while levelColours
  // keeps all 40000.
  parsed.given.levelCount =
      static_cast<int>(std::min<std::size_t>(parsed.levelColours.size(), 32768));
  // Called only for the Error it may throw; checkPictureSize takes the text again later.
  maxPixelsOption(options.maxPixels);
  return parsed;
}

// Needs given.stripWidth filled in, as parseApply does. The order of the checks decides which
// problem is reported first.
RenderSettings checkedSettings(const ParsedApply& parsed, const ApplyOptions& options, int width,
                               int height, const std::string& subject) {
  // The depth map is what lies right of the strip: a picture 1000 wide with a strip of 100 leaves
  // 900 columns.
  const RenderSettings settings = completeSettings(parsed.given, width - *parsed.given.stripWidth);
  checkRenderSettings(settings);
  checkPictureSize(subject, width, height, options.maxPixels);
  checkWindowSize(subject, width, height, settings.stripWidth);
  if (options.guideDots) checkGuideDotsFit(subject, height, settings.stripWidth);
  return settings;
}

}  // namespace

void checkApplyOptions(const ApplyOptions& options) {
  parseApply(options);
}

void checkApplyPicture(const ApplyOptions& options, int width, int height,
                       const std::string& subject) {
  checkedSettings(parseApply(options), options, width, height, subject);
}

// Parses and checks again, so it doesn't depend on an earlier checkApplyPicture call. Guide dots
// are added after rendering, so the renderer never meets them among the level colours.
Picture applyInPlace(const Image& image, const ApplyOptions& options, const std::string& subject) {
  const ParsedApply parsed = parseApply(options);
  const RenderSettings settings =
      checkedSettings(parsed, options, image.width, image.height, subject);
  const Picture picture = eightBitPicture(image);
  Picture stereogram = renderInPlace(picture, settings, parsed.levelColours);
  if (options.guideDots) return withGuideDots(stereogram, settings.stripWidth);
  return stereogram;
}

}  // namespace veldot::host
