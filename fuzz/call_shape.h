// The arguments of one window-taking call that decide how much work it may do.
#pragma once

#include <algorithm>
#include <cstdint>

namespace fuzz {

enum class Renderer { KeyStrip, DirectShift, ChainedConstraint, Method };

struct CallShape {
  Renderer renderer;
  int32_t width;       // the rectangle's right, as the library sees it
  int32_t height;      // the rectangle's bottom
  int32_t stripWidth;  // for the key strip painter: its width
  int32_t levelCount;  // for the key strip painter: the dot colour count
  int32_t method = 0;  // RDSGEN only

  int32_t columns() const { return std::max(width, 0); }
  int32_t rows() const { return std::max(height, 0); }
  int32_t strip() const { return std::max(stripWidth, 0); }
  // The levels a depth pixel can take, 1 .. 32767 whatever the count says.
  int32_t levels() const { return std::clamp(levelCount, 1, 32767); }
  bool raysTested() const { return renderer == Renderer::Method && method == 3; }
  bool chainsWalked() const { return renderer == Renderer::ChainedConstraint; }
};

}  // namespace fuzz
