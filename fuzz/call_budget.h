// Keeps each call cheap enough for the fuzzer to stay fast. The rectangle an input asks for is
// kept where it is cheap (zero and negative sizes always are); otherwise the window loses rows
// first, and columns only where a single row would be too dear: with many levels to scan, rays to
// test or a wide strip to walk chains across. Wide rows with few rows stay wide.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "call_shape.h"
#include "work_bound.h"

namespace fuzz {

inline constexpr uint64_t kRowBudget = uint64_t{1} << 17;
inline constexpr uint64_t kCallBudget = uint64_t{1} << 17;

// Rough cost of a depth column beyond its pixel calls: a level-table scan when the last colour
// does not repeat, the ray test (at most one step per level and per column of the row), and the
// chain walk, which is short but for rows built to make it long (see work_bound.h).
inline uint64_t columnExtra(const CallShape& shape) {
  uint64_t extra = static_cast<uint64_t>(shape.levels()) / 16;
  if (shape.raysTested()) {
    extra += static_cast<uint64_t>(std::min(shape.levels(), shape.columns()));
  }
  if (shape.chainsWalked()) extra += longestSpan(shape) / 64;
  return extra;
}

inline uint64_t rowCost(const CallShape& shape) {
  // The key strip painter never looks at the width.
  const auto w = static_cast<uint64_t>(shape.renderer == Renderer::KeyStrip ? 0 : shape.columns());
  return 3 * (w + static_cast<uint64_t>(shape.strip())) + w * columnExtra(shape) + 1;
}

// Shrinks the shape's width and height to the budget; returns the cost of the call.
inline uint64_t fitToBudget(CallShape& shape) {
  if (shape.width > 0 && shape.renderer != Renderer::KeyStrip && rowCost(shape) > kRowBudget) {
    const uint64_t stripCost = 3 * static_cast<uint64_t>(shape.strip());
    const uint64_t left = kRowBudget > stripCost ? kRowBudget - stripCost : 0;
    shape.width = static_cast<int32_t>(std::max<uint64_t>(1, left / (3 + columnExtra(shape))));
  }
  const uint64_t perRow = rowCost(shape);
  if (shape.height > 0) {
    const auto rowsAllowed = static_cast<int32_t>(std::max<uint64_t>(1, kCallBudget / perRow));
    shape.height = std::min(shape.height, rowsAllowed);
  }
  return perRow * static_cast<uint64_t>(shape.rows());
}

}  // namespace fuzz
