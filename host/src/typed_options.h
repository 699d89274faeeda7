// The options every command shares, from the text a user typed to checked values.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "default_settings.h"
#include "oversampling.h"
#include "render_limits.h"
#include "veldot_host.h"

namespace veldot::host {

// The number text holds, within least..most, or nothing when no text was given. Throws a usage
// Error naming option otherwise.
std::optional<int> numberOption(const std::optional<std::string>& text, const std::string& option,
                                int least, int most);

// The renderer options, parsed but not yet checked against each other's limits. Throws a usage
// Error for an unknown renderer, a method or divisor given to another renderer than rdsgen, or a
// number out of range.
GivenSettings givenSettings(const std::optional<std::string>& renderer,
                            const std::optional<std::string>& method,
                            const std::optional<std::string>& depthDivisor);

// wall when no text was given.
ViewStyle viewOption(const std::optional<std::string>& text);

// The key strip's dot colours: black,white when no text was given; 2 to 32767 of them.
std::vector<uint32_t> dotsOption(const std::optional<std::string>& text);

// What the options say about the renderer's geometry, the part that rendering a stereogram and
// revealing one share.
struct GeometryOptions {
  GivenSettings given;  // renderer, method, divisor, strip width and levels, as given
  std::optional<int> oversample;
  ViewStyle view = ViewStyle::kWall;
};

// Those options of StereogramOptions or RevealOptions parsed, and --max-pixels checked. Throws a
// usage Error for the first that is wrong on its own.
template <typename Options>
GeometryOptions geometryOptions(const Options& options) {
  GeometryOptions parsed;
  parsed.given = givenSettings(options.renderer, options.method, options.depthDivisor);
  parsed.given.stripWidth = numberOption(options.stripWidth, "--strip-width", 1, kMaxStripWidth);
  parsed.given.levelCount = numberOption(options.levels, "--levels", 1, kMaxLevelCount);
  parsed.oversample = numberOption(options.oversample, "--oversample", 1, kMaxOversample);
  parsed.view = viewOption(options.view);
  maxPixelsOption(options.maxPixels);
  return parsed;
}

}  // namespace veldot::host
