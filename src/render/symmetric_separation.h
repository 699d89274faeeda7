// Method 2 of RDSGEN, and the viewing geometry it shares with method 3: every column is the point
// midway between two columns one separation apart, and the right one takes the left one's colour.
#pragma once

#include <cstdint>
#include <optional>

#include "arith/word16.h"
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
// right = left + separation; false when either partner falls outside 0 .. width - 1. Inline
// and without an optional: the pair passes ask it for every pixel and keep it in registers.
inline bool findPair(int16_t x, int16_t separation, int16_t width, Pair& pair) {
  // A negative separation, which only cut products give, would put the right partner left of
  // the left one: such a column constrains nothing. For the others rounding the half down and
  // truncating it agree, so methods 2 and 3 share this.
  if (separation < 0) return false;
  const int16_t left = sub16(x, halfDown16(separation));
  // Measured from the left partner, so that a right partner past column 32767 counts as outside
  // the row instead of wrapping round to a negative column.
  if (left < 0 || separation >= sub16(width, left)) return false;
  pair = Pair{left, add16(left, separation)};
  return true;
}

// The same pair, or nothing.
inline std::optional<Pair> pairAround(int16_t x, int16_t separation, int16_t width) {
  Pair pair{};
  if (!findPair(x, separation, width, pair)) return std::nullopt;
  return pair;
}

// Builds row y in methodColors: strip as read, plain repeat, then the pairs from left to right.
void symmetricSeparationRow(const MethodCall& call, int16_t y);

}  // namespace veldot
