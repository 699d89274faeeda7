// The most work a window-taking call may do: pixel calls plus the steps the renderers count with
// countWorkStep() in their loops that the row width alone does not bound. A call that needs more
// is a fault, however the picture comes out; one that never ends is stopped at this bound.
//
// With W columns, b strip columns and n levels, per row:
//  - Pixels: the strip is read at most twice (RDSGEN method 2 reads it for colours and again for
//    levels), every other column read once and written once: at most 3 (W + b) + a constant.
//  - DOIT2 chain walks. A walk first follows the left partner's chain inside the pair, at most
//    the span s of the pair. Each cut then replaces a link with a shorter one and the walk goes on
//    along at most as many columns as the link lost; the links of a row only ever lose what the
//    final link of each walk added, at most the longest span S, so cuts and what follows them
//    take at most 2 S passes per walk, amortised over the row. With one walk per depth column:
//    at most 3 W (S + 1), where S is at most the row width and at most |b| + n (the separation
//    b - level, whatever the signs). A near surface next to the far plane really costs about
//    s / 2 passes for each of s / 2 columns, so no bound linear in W + b holds for the walk.
//  - RDSGEN method 3 ray tests. The ray starts at the column's level and climbs at least one
//    level per step until it reaches n, so one test takes at most n steps, and one more for the
//    test that ends it: W (n + 1) per row. (This renderer also stops once the ray's reach has
//    passed both ends of the row, so it takes at most min(n, W) + 1; the bound allows either.)
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "call_shape.h"

namespace fuzz {

inline constexpr uint64_t kRowConstant = 8;

inline uint64_t longestSpan(const CallShape& shape) {
  const int64_t span = std::abs(int64_t{shape.stripWidth}) + shape.levels();
  return static_cast<uint64_t>(std::min<int64_t>(span, shape.columns()));
}

inline uint64_t workBound(const CallShape& shape) {
  const uint64_t w = static_cast<uint64_t>(shape.columns());
  uint64_t perRow = 3 * (w + static_cast<uint64_t>(shape.strip())) + kRowConstant;
  if (shape.chainsWalked()) perRow += 3 * w * (longestSpan(shape) + 1);
  if (shape.raysTested()) perRow += w * (static_cast<uint64_t>(shape.levels()) + 1);
  return static_cast<uint64_t>(shape.rows()) * perRow;
}

}  // namespace fuzz
