// From the options a user typed to the complete, checked plan of one stereogram.
#include <charconv>
#include <utility>

#include "default_settings.h"
#include "failure.h"
#include "guide_dots.h"
#include "oversampling.h"
#include "physical_plan.h"
#include "picture_size.h"
#include "render_limits.h"
#include "typed_options.h"
#include "veldot_host.h"
#include "window_shaping.h"

namespace veldot::host {

namespace {

// Everything the options say that needs no picture.
struct ParsedOptions : GeometryOptions {
  std::vector<uint32_t> dots;
  bool hiddenSurface = true;
  std::optional<uint64_t> seed;
  PhysicalRequest physical;
};

// --seed: a whole number that fits 64 bits, no sign, no spaces.
std::optional<uint64_t> seedOption(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  uint64_t value = 0;
  const char* end = text->data() + text->size();
  const auto [stop, error] = std::from_chars(text->data(), end, value);
  if (text->empty() || error != std::errc{} || stop != end) {
    failUsage("--seed " + *text + ": expected a whole number from 0 to 18446744073709551615");
  }
  return value;
}

// --hidden-surface: on (the default) or off, for doit2 alone (rdsgen method 3 removes hidden
// surfaces itself; the other renderers have no level whose pair links nothing).
bool hiddenSurfaceOption(const std::optional<std::string>& text, const GivenSettings& given) {
  if (!text) return true;
  if (*text != "on" && *text != "off") {
    failUsage("--hidden-surface " + *text + ": expected on or off");
  }
  const Renderer renderer = defaultRenderer(given);
  if (renderer != Renderer::kDoit2) {
    failUsage("--hidden-surface belongs to --renderer doit2; " + rendererName(renderer) +
              " takes no such option");
  }
  return *text == "on";
}

ParsedOptions parseOptions(const StereogramOptions& options) {
  ParsedOptions parsed{geometryOptions(options), {}, true, std::nullopt, {}};
  parsed.hiddenSurface = hiddenSurfaceOption(options.hiddenSurface, parsed.given);
  parsed.physical = physicalRequest(options, parsed.given);
  if (options.pattern && options.dots) failUsage("--dots and --pattern exclude each other");
  if (!options.pattern) parsed.dots = dotsOption(options.dots);
  parsed.seed = seedOption(options.seed);
  if (options.pattern && parsed.seed) failUsage("--seed draws random dots; a --pattern has none");
  return parsed;
}

}  // namespace

void checkStereogramOptions(const StereogramOptions& options) {
  parseOptions(options);
}

std::optional<double> resolutionOption(const StereogramOptions& options) {
  return parseOptions(options).physical.dpi;
}

int StereogramPlan::gridWidth() const {
  return settings.stripWidth + depthWidth;
}

int StereogramPlan::gridHeight() const {
  return depthHeight + (guideDots ? 3 * guideDotDiameter(settings.stripWidth) : 0);
}

int StereogramPlan::width() const {
  return gridWidth() * dotSize;
}

int StereogramPlan::height() const {
  return gridHeight() * dotSize;
}

StereogramPlan planStereogram(const StereogramOptions& options, int depthWidth, int depthHeight,
                              std::optional<Image> pattern, const std::string& subject) {
  ParsedOptions parsed = parseOptions(options);
  StereogramPlan plan;
  plan.sourceWidth = depthWidth;
  plan.sourceHeight = depthHeight;
  // The depth map as rendered: on the dot grid, fitted to a print when one is asked for.
  const DotGrid grid = dotGrid(parsed.physical, depthWidth, depthHeight, options.guideDots);
  depthWidth = grid.depthWidth;
  depthHeight = grid.depthHeight;
  plan.dotSize = grid.dotSize;
  plan.physical = grid.physical;
  if (grid.stripWidth) parsed.given.stripWidth = grid.stripWidth;
  if (grid.levelCount) parsed.given.levelCount = grid.levelCount;
  plan.settings = completeSettings(parsed.given, depthWidth);
  checkRenderSettings(plan.settings);
  // doit2's and method 3's windows hold a margin beside their strip (see WindowShaping).
  const int margin = leftMarginWidth(plan.settings);
  checkWindowSize(subject, plan.settings.stripWidth + depthWidth, depthHeight,
                  plan.settings.stripWidth, margin);
  checkPictureSize(subject, plan.sourceWidth, plan.sourceHeight, options.maxPixels);
  if (options.guideDots) checkGuideDotsFit(subject, depthHeight, plan.settings.stripWidth);
  if (parsed.oversample) checkOversample(plan.settings, depthWidth, *parsed.oversample);
  plan.oversample = parsed.oversample.value_or(defaultOversample(plan.settings, depthWidth));
  plan.view = parsed.view;
  plan.hiddenSurface = parsed.hiddenSurface && plan.settings.renderer == Renderer::kDoit2;
  // Cross-eyed viewing sees depth inside out: its stereogram is that of the inverted depth.
  plan.invert = options.invert != (parsed.view == ViewStyle::kCross);
  plan.dots = std::move(parsed.dots);
  plan.dotSeed = parsed.seed;
  if (options.pattern) plan.pattern = std::move(pattern);
  plan.guideDots = options.guideDots;
  plan.depthWidth = depthWidth;
  plan.depthHeight = depthHeight;
  // Enlarged dots must still make a picture veldot's own readers take back.
  if (plan.width() > kMaxPictureSide || plan.height() > kMaxPictureSide) {
    failInputOutput(subject + ": its stereogram would be " + std::to_string(plan.width()) + " x " +
                    std::to_string(plan.height()) + " pixels with dots of " +
                    std::to_string(plan.dotSize) + " pixels; a picture's sides are at most " +
                    std::to_string(kMaxPictureSide));
  }
  return plan;
}

}  // namespace veldot::host
