/*
 * Parses a FROM:TO text into a half-open range of frames within a sequence of known length.
 * Malformed text, a lone number and a range with no frame in it all end in a usage error that
 * quotes the text.
 */
#include "frame_range.h"

#include <algorithm>
#include <cstdlib>

#include "veldot_host.h"

namespace veldot::cli {

namespace {

[[noreturn]] void failRange(const std::string& message) {
  throw host::Error(host::ErrorKind::kUsage, "--frames " + message);
}

// A frame number: decimal digits only, at most 9 of them.
int frameNumber(const std::string& text, const std::string& whole) {
  // Nine digits stay below the largest int, so atoi cannot overflow. The digits-only rule also
  // refuses signs and spaces.
  if (text.empty() || text.size() > 9 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    failRange(whole + ": expected FROM:TO, frame numbers from 0, e.g. 0:24 or 24:");
  }
  return std::atoi(text.c_str());
}

}  // namespace

FrameRange parseFrameRange(const std::string& text, int count) {
  if (text.empty()) return FrameRange{0, count};
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) {
    const std::string form = text + ": expected FROM:TO, frame numbers from 0, e.g. 0:24 or 24:";
    // A lone number is most likely a count, as demo's --frames takes it.
    const int number = frameNumber(text, text);
    const std::string first = number == 1 ? "the first frame" : "the first " + text + " frames";
    failRange(form + " (a range, not a count: :" + text + " is " + first + ", " + text + ":" +
              std::to_string(number + 1) + " frame " + text + " alone)");
  }
  const std::string from = text.substr(0, colon);
  const std::string to = text.substr(colon + 1);
  // Only TO is cut to count: with 24 frames, 5:99 becomes 5 to 24, while 30: keeps its 30 and is
  // refused below as empty.
  FrameRange range{from.empty() ? 0 : frameNumber(from, text),
                   to.empty() ? count : std::min(frameNumber(to, text), count)};
  if (range.first >= range.end) {
    const std::string numbers = count == 1 ? "0" : "0 to " + std::to_string(count - 1);
    failRange(text + " holds no frame: the sequence has " + std::to_string(count) + ", numbered " +
              numbers);
  }
  return range;
}

}  // namespace veldot::cli
