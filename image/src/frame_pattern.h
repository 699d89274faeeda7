// printf-style frame names, "depth%04d.png": read by the command itself, never handed to printf.
#pragma once

#include <optional>
#include <string>

namespace veldot::image {

// A name with one number in it: the text before and after, and the digits' width (0: as many as
// the number needs; N: at least N, padded in front with padding, as printf pads).
struct FramePattern {
  std::string before;
  std::string after;
  int width = 0;
  char padding = '0';  // '0' for %04d, ' ' for %4d

  std::string nameOf(int index) const;
};

// The pattern text holds: exactly one %d, %Nd or %0Nd (N up to 9), with %% for a literal %.
// Nothing when text holds no % at all. Throws a usage Error for any other use of %.
std::optional<FramePattern> parseFramePattern(const std::string& text);

}  // namespace veldot::image
