// --depth-range NEAR,FAR as typed.
#include <charconv>
#include <cmath>

#include "veldot_image.h"

namespace veldot::image {

namespace {

// The whole text has to be one number: from_chars must stop exactly at the end, so "1.5x" and " 2"
// fail. It does accept "inf" and "nan", which isfinite then turns down.
bool parseNumber(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end && std::isfinite(value);
}

}  // namespace

DepthRange parseDepthRange(const std::string& text) {
  const std::size_t comma = text.find(',');
  DepthRange range;
  const bool parsed = comma != std::string::npos &&
                      parseNumber(text.substr(0, comma), range.near) &&
                      parseNumber(text.substr(comma + 1), range.far);
  // Near may be above or below far, but equal ends leave no span to map samples across. A second
  // comma, as in "0,1,2", fails because "1,2" is not one number.
  if (!parsed || range.near == range.far) {
    throw host::Error(host::ErrorKind::kUsage,
                      "--depth-range: expected NEAR,FAR, two different numbers (the float "
                      "samples that are nearest and farthest), got '" +
                          text + "'");
  }
  return range;
}

}  // namespace veldot::image
