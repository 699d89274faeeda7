/*
 * Turns the typed physical options into the dot grid a stereogram is rendered on. physicalRequest
 * parses the text and rejects combinations that contradict each other, and dotGrid relies on those
 * checks, for instance that a print size comes with a resolution. dotGrid then picks the dot size,
 * converts the separations of the far and nearest planes into a strip width and level count, and
 * fits the depth map into what the print leaves. Lengths are inches on input, pixels after
 * multiplying by dpi, and dots after dividing by the dot size.
 */
#include "physical_plan.h"

#include <algorithm>
#include <cmath>

#include "failure.h"
#include "guide_dots.h"
#include "render_limits.h"
#include "typed_options.h"

namespace veldot::host {

namespace {

constexpr int kMaxDotSize = 64;
// A printed dot of about 0.3 mm: clearly above what a printer and paper blur (0.1 mm and less
// at 300 dpi and up) and what the eye resolves at reading distance (some 0.12 mm at 40 cm), so
// each dot shows as one, yet fine enough that a surface's edge is drawn in steps the eye does
// not notice; printed stereograms use 0.25 to 0.35 mm.
constexpr double kDotMillimetres = 0.3;

int roundToInt(double value) {
  return static_cast<int>(std::lround(value));
}

// The fitted depth map's size in dots for room x roomHeight dots, the source's aspect kept.
struct Fit {
  int width = 0;
  int height = 0;
};
// The smaller of the two scales makes both sides fit. The clamp keeps rounding from exceeding the
// room and gives a very thin source at least one dot: 1000 x 500 into 506 x 400 gives 506 x 253.
Fit fitInto(int sourceWidth, int sourceHeight, double roomWidth, double roomHeight) {
  const double scale = std::min(roomWidth / sourceWidth, roomHeight / sourceHeight);
  return Fit{std::clamp(roundToInt(sourceWidth * scale), 1, std::max(1, int(roomWidth))),
             std::clamp(roundToInt(sourceHeight * scale), 1, std::max(1, int(roomHeight)))};
}

}  // namespace

// In pixels, for z from 0 (far plane) to 1 (nearest). The far plane is half the eye separation
// whatever the depth of field: 2.5 in at 300 dpi is 750 pixels, so 375 at z = 0, and 300 at z = 1
// with a depth of field of 1/3.
double PhysicalSizing::separationAt(double z) const {
  const double eyes = eyeSeparation * dpi;
  return (1 - depthOfField * z) * eyes / (2 - depthOfField * z);
}

// Inverse of separationAt, also in pixels. The separation must differ from the full eye
// separation, where the divisor is zero.
double PhysicalSizing::nearnessOf(double separation) const {
  // s (2 - mu z) = (1 - mu z) E, solved for z.
  const double eyes = eyeSeparation * dpi;
  return (eyes - 2 * separation) / (depthOfField * (eyes - separation));
}

PhysicalRequest physicalRequest(const StereogramOptions& options, const GivenSettings& given) {
  PhysicalRequest request;
  if (options.dpi) request.dpi = parsePositiveNumber(*options.dpi, "--dpi", 10, 10000);
  if (options.eyeSeparation) {
    request.eyeSeparation = parseLength(*options.eyeSeparation, "--eye-separation");
  }
  if (options.depthOfField) {
    request.depthOfField = parseFraction(*options.depthOfField, "--depth-of-field");
  }
  if (options.printSize && options.printWidth)
    failUsage("--print-size and --width exclude each other");
  if (options.printSize) request.print = parsePrintArea(*options.printSize, "--print-size");
  if (options.printWidth) request.printWidth = parseLength(*options.printWidth, "--width");
  request.dotSize = numberOption(options.dotSize, "--dot-size", 1, kMaxDotSize);
  // The first option given, in this order, is the one the message names. --dot-size is not among
  // them because it also works without a resolution.
  const char* physical = options.eyeSeparation  ? "--eye-separation"
                         : options.depthOfField ? "--depth-of-field"
                         : options.printSize    ? "--print-size"
                         : options.printWidth   ? "--width"
                                                : nullptr;
  if (physical && !request.dpi) {
    failUsage(std::string(physical) + " needs --dpi, the output's resolution");
  }
  // Without --dpi a typed strip width, level count or rdsgen is no conflict, so the checks below
  // are skipped.
  if (!request.dpi) return request;
  if (given.stripWidth || given.levelCount) {
    failUsage(std::string(given.stripWidth ? "--strip-width" : "--levels") +
              " and --dpi exclude each other: --dpi derives the strip width and the levels from "
              "--eye-separation and --depth-of-field");
  }
  if (defaultRenderer(given) == Renderer::kRdsgen) {
    failUsage(
        "--dpi sizes doit and doit2, whose levels are one pixel of separation each; "
        "rdsgen takes --strip-width and --depth-divisor");
  }
  return request;
}

int defaultDotSize(double dpi) {
  // At 300 dpi, 3.54 pixels round to 4; at low resolutions the result would round to 0, hence the
  // floor of 1.
  return std::max(1, roundToInt(dpi * kDotMillimetres / kMillimetresPerInch));
}

DotGrid dotGrid(const PhysicalRequest& request, int sourceWidth, int sourceHeight, bool guideDots) {
  DotGrid grid;
  grid.dotSize = request.dotSize.value_or(request.dpi ? defaultDotSize(*request.dpi) : 1);
  const int dot = grid.dotSize;
  // Whole dots only: a remainder of source pixels narrower than a dot is dropped, and a source
  // smaller than one dot still gets one.
  grid.depthWidth = std::max(1, sourceWidth / dot);
  grid.depthHeight = std::max(1, sourceHeight / dot);
  if (!request.dpi) return grid;

  const double dpi = *request.dpi;
  PhysicalSizing sizing{dpi, request.eyeSeparation, request.depthOfField};
  // Both separations are rounded to whole dots before the levels are counted, because each level
  // is one dot of separation.
  const int strip = roundToInt(sizing.separationAt(0) / dot);
  const int nearest = roundToInt(sizing.separationAt(1) / dot);
  if (strip > kMaxStripWidth) {
    failUsage("--eye-separation at --dpi " + std::to_string(roundToInt(dpi)) +
              " makes the far plane's repeat " + std::to_string(strip) +
              " dots wide; a key strip takes at most " + std::to_string(kMaxStripWidth));
  }
  if (strip - nearest < 1 || nearest < 1) {
    failUsage("--eye-separation, --depth-of-field and --dpi leave the far plane " +
              std::to_string(strip) + " dots and the nearest point " + std::to_string(nearest) +
              " apart, fewer than two levels of depth: ask for a larger separation, resolution "
              "or depth of field, or smaller dots");
  }
  grid.stripWidth = strip;
  // Both ends count: 375 and 300 pixels at 4 pixels a dot give a strip of 94 and a nearest
  // separation of 75, so 20 levels.
  grid.levelCount = strip - nearest + 1;
  grid.physical = sizing;

  // What the print leaves for the depth map, in dots.
  const int guide = guideDots ? 3 * guideDotDiameter(strip) : 0;
  // The division is between integers, so a partial dot at the edge is dropped: 8.5 in at 300 dpi
  // is 2550 pixels, or 637 dots of 4.
  const auto room = [&](double inches) { return std::floor(std::lround(inches * dpi) / dot); };
  const auto tooSmall = [&](const std::string& option) {
    failUsage(option + " leaves no room beside the key strip (" + std::to_string(strip * dot) +
              " pixels at --dpi " + std::to_string(roundToInt(dpi)) + ")");
  };
  // Only the width is fixed here, so the height follows from the source's aspect and the guide
  // band takes nothing from it.
  if (request.printWidth) {
    const double width = room(*request.printWidth) - strip;
    if (width < 1) tooSmall("--width");
    grid.depthWidth = roundToInt(width);
    grid.depthHeight = std::max(1, roundToInt(double(sourceHeight) * width / sourceWidth));
  } else if (request.print) {
    const PrintArea& print = *request.print;
    Fit fit;
    // Tries the print upright, then on its side if it may be turned, and keeps the larger map. For
    // a 1600 x 900 source on letter paper at 300 dpi with 4-pixel dots and no guide band, upright
    // gives 543 x 305 and turned 731 x 411.
    for (const bool turned : {false, true}) {
      if (turned && !print.turnable) break;
      const double width = room(turned ? print.height : print.width) - strip;
      const double height = room(turned ? print.width : print.height) - guide;
      if (width < 1 || height < 1) continue;
      const Fit candidate = fitInto(sourceWidth, sourceHeight, width, height);
      // Strictly greater, so a tie stays upright; the products are widened to 64 bits because two
      // int sides could overflow.
      if (1LL * candidate.width * candidate.height > 1LL * fit.width * fit.height) fit = candidate;
    }
    // fitInto returns at least 1 x 1, so a zero width means neither orientation had room.
    if (fit.width == 0) tooSmall("--print-size");
    grid.depthWidth = fit.width;
    grid.depthHeight = fit.height;
  }
  return grid;
}

}  // namespace veldot::host
