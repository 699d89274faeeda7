/*
 * Turns optional option texts into checked values, ending in a usage error that names the option
 * when a text does not fit. Absent numbers and renderers stay empty so that defaults can be filled
 * in later, while an absent view or dot list gets its default here.
 */
#include "typed_options.h"

#include "colour_list.h"
#include "failure.h"
#include "option_values.h"
#include "render_settings.h"
#include "view_style.h"

namespace veldot::host {

std::optional<int> numberOption(const std::optional<std::string>& text, const std::string& option,
                                int least, int most) {
  if (!text) return std::nullopt;
  return parseWholeNumber(*text, option, least, most);
}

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
  // With no renderer given, rdsgen is assumed, so --method alone passes. Inside this branch a
  // renderer was therefore given, and reading given.renderer for the message is valid. When both
  // options are present, the message names --method.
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
  // The dereference below relies on failUsage not returning.
  if (!view) failUsage("--view " + *text + ": expected wall or cross");
  return *view;
}

std::vector<uint32_t> dotsOption(const std::optional<std::string>& text) {
  // The default list goes through the same parser and count check as a typed one.
  std::vector<uint32_t> dots = parseColourList(text.value_or("black,white"), "--dots");
  if (dots.size() < 2 || dots.size() > 32767) {
    failUsage("--dots gives " + std::to_string(dots.size()) + " colour" +
              (dots.size() == 1 ? "" : "s") + "; the key strip takes 2 to 32767");
  }
  return dots;
}

}  // namespace veldot::host
