// --frames FROM:TO: the part of an animation one run renders, so that a batch system can split a
// long animation across machines.
#pragma once

#include <string>

namespace veldot::cli {

// Frames first .. end - 1.
struct FrameRange {
  int first = 0;
  int end = 0;
};

// text as FROM:TO over frames 0 .. count - 1: half-open like a slice, either side may be left
// out (":10", "5:"), and TO beyond the last frame stops at the last. An empty text is every
// frame. Throws a usage Error for malformed text or a range with no frame in it.
FrameRange parseFrameRange(const std::string& text, int count);

}  // namespace veldot::cli
