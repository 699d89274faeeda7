// A hash index from colour to level over one level table, for the lookups of a call that keep
// missing the colour remembered last: busy depth maps and large tables. One static instance,
// claimed by one lookup at a time and built for its table in a few nanoseconds per level;
// nothing is allocated and nothing has to be cleared between calls.
#pragma once

#include <cstdint>

#include "veldot.h"

namespace veldot {

class LevelIndex {
 public:
  // Tables up to this size can be indexed.
  static constexpr int32_t kMaxLevels = 16384;

  // Claims the shared index and builds it for levelColors[0 .. levelCount - 1]; null when the
  // table is empty or too large, or the index is held by another lookup.
  static LevelIndex* claim(const COLORREF* levelColors, int16_t levelCount);
  // Gives the index back.
  void release();

  // The lowest level whose colour is color, or 0 when none is.
  int16_t find(COLORREF color) const {
    uint32_t slot = hash(color);
    for (;;) {
      const Slot& entry = slots_[slot];
      if (entry.stamp != stamp_) return 0;
      if (entry.color == color) return static_cast<int16_t>(entry.level);
      slot = (slot + 1) & mask_;
    }
  }

 private:
  // At most half full, so every probe meets an empty slot soon.
  static constexpr int32_t kSlots = 2 * kMaxLevels;

  // A slot is in use when its stamp is the present build's.
  struct Slot {
    COLORREF color;
    uint16_t level;
    uint16_t stamp;
  };

  uint32_t hash(COLORREF color) const { return (color * 0x9E3779B1u) >> shift_; }
  void build(const COLORREF* levelColors, int16_t levelCount);

  Slot slots_[kSlots];
  uint16_t stamp_;
  uint32_t mask_;
  uint32_t shift_;
};

}  // namespace veldot
