// Method 2 of RDSGEN, and the viewing geometry it shares with method 3: every column is the point
// midway between two columns one separation apart, and the right one takes the left one's colour.
#pragma once

#include <cstdint>
#include <optional>

#include "render/method_call.h"

namespace veldot {

// What separationOf gives for a level whose divisor cuts to 0.
inline constexpr int16_t kNoSeparation = -1;

// Distance between the two columns that show the surface at level z:
// ((d * n - z) * 2b) / (2d * n - z), each product cut to 16 bits, truncated toward zero.
// Within 2 * b * d * n <= 32767 it lies in 0 .. b, and level 0 gives b exactly.
int16_t separationOf(int16_t level, int16_t stripWidth, int16_t levelCount, int16_t depthDivisor);

struct Pair {
  int16_t left;
  int16_t right;
  bool operator==(const Pair&) const = default;
};

// The pair around column x (0 <= x < width): left = x - separation / 2 rounded down,
// right = left + separation; nothing when either partner falls outside 0 .. width - 1.
std::optional<Pair> pairAround(int16_t x, int16_t separation, int16_t width);

// Builds row y in methodColors: strip as read, plain repeat, then the pairs from left to right.
void symmetricSeparationRow(const MethodCall& call, int16_t y);

}  // namespace veldot
