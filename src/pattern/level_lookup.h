// Colour to depth level: the index of the first equal entry of the level table.
#pragma once

#include <cstdint>

#include "veldot.h"

namespace veldot {

// First index i < levelCount with levelColors[i] == color (all 32 bits), else 0. A levelCount
// of 0 or below reads nothing.
inline int16_t levelOf(COLORREF color, const COLORREF* levelColors, int16_t levelCount) {
  for (int16_t i = 0; i < levelCount; ++i) {
    if (levelColors[i] == color) return i;
  }
  return 0;
}

// The lookup a renderer makes for every depth pixel. Depth maps are long runs of one colour, so
// it remembers the last colour it answered; the host's table is read-only during a call, so the
// remembered answer stays right.
class LevelLookup {
 public:
  LevelLookup(const COLORREF* levelColors, int16_t levelCount)
      : levelColors_(levelColors), levelCount_(levelCount) {}

  int16_t operator()(COLORREF color) {
    if (!primed_ || color != lastColor_) {
      lastLevel_ = levelOf(color, levelColors_, levelCount_);
      lastColor_ = color;
      primed_ = true;
    }
    return lastLevel_;
  }

 private:
  const COLORREF* levelColors_;
  int16_t levelCount_;
  COLORREF lastColor_ = 0;
  int16_t lastLevel_ = 0;
  bool primed_ = false;
};

}  // namespace veldot
