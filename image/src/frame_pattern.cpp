/*
 * Splits a name at its single number field and later joins it again around a frame number.
 * parseFramePattern fills before until it meets the field and after from then on; nameOf puts the
 * padded digits between them.
 */
#include "frame_pattern.h"

#include "veldot_host.h"

namespace veldot::image {

namespace {

[[noreturn]] void failPattern(const std::string& text) {
  throw host::Error(host::ErrorKind::kUsage,
                    text +
                        ": a frame pattern takes one %d, %4d or %04d for the frame number "
                        "(and %% for a %)");
}

}  // namespace

std::string FramePattern::nameOf(int index) const {
  std::string digits = std::to_string(index);
  // Width 4 turns 7 into 0007, while 12345 keeps all its digits.
  if (static_cast<int>(digits.size()) < width) {
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), padding);
  }
  return before + digits + after;
}

std::optional<FramePattern> parseFramePattern(const std::string& text) {
  if (text.find('%') == std::string::npos) return std::nullopt;
  FramePattern pattern;
  bool found = false;
  std::string* part = &pattern.before;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      *part += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '%') {
      *part += '%';
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    // As printf pads: %04d with zeros, %4d with spaces.
    const bool zeros = j < text.size() && text[j] == '0';
    if (zeros) ++j;
    int width = 0;
    // Stops once width has two digits, so a long run of digits cannot overflow it; the check below
    // then refuses it.
    while (j < text.size() && text[j] >= '0' && text[j] <= '9' && width < 10) {
      width = width * 10 + (text[j] - '0');
      ++j;
    }
    if (found || j >= text.size() || text[j] != 'd' || width > 9) failPattern(text);
    found = true;
    pattern.width = width;
    pattern.padding = zeros ? '0' : ' ';
    part = &pattern.after;
    // i now stands on the d, which the loop's own step passes.
    i = j;
  }
  if (!found) failPattern(text);
  return pattern;
}

}  // namespace veldot::image
