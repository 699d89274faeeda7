// The colour-to-level lookup a renderer makes for every depth pixel.
#pragma once

#include <cstdint>

#include "pattern/level_index.h"
#include "pattern/level_search.h"
#include "veldot.h"

namespace veldot {

// Depth maps are long runs of one colour, so the lookup remembers the last colour it answered:
// one comparison per pixel. Where the colour changes (on a slope in many levels it does so every
// few pixels) it asks a small table of its own first, which keeps the levels of the colours it
// met by a hash of the colour. The host's table is read-only during a call, so a kept answer
// stays right.
//
// A colour not kept is searched for in the host's table. A call whose colours keep missing (a
// busy map in many levels) would search at every miss; once such searches have cost about as
// much as indexing the table, the lookup builds the shared hash index and asks it instead, so
// the cost stays flat in the number of levels. Small windows and plain maps never get that far
// and never build it.
class LevelLookup {
 public:
  LevelLookup(const COLORREF* levelColors, int16_t levelCount)
      : levelColors_(levelColors), levelCount_(levelCount) {}
  ~LevelLookup() {
    if (index_ != nullptr) index_->release();
  }
  LevelLookup(const LevelLookup&) = delete;
  LevelLookup& operator=(const LevelLookup&) = delete;

  int16_t operator()(COLORREF color) {
    if (color != lastColor_) [[unlikely]] {
      lastLevel_ = kept(color);
      lastColor_ = color;
    }
    return lastLevel_;
  }

  // The same level, asked of the kept colours straight away. Where the colour changes every few
  // pixels at random, whether it changed is a branch the processor cannot foresee, and asking
  // the kept colours costs less than a missed guess.
  int16_t levelOnBusyMap(COLORREF color) { return kept(color); }

 private:
  // A kept slot: the colour in bits 0..31, bit 32 set, the level in bits 33..48. An empty slot
  // is 0, which no colour's key equals.
  static constexpr int kKeptBits = 8;
  static constexpr uint64_t kKept = uint64_t{1} << 32;
  static constexpr uint64_t kKeyMask = (uint64_t{1} << 33) - 1;
  static constexpr int kLevelShift = 33;
  // Searches before the index is worth building: enough for tables the search answers as fast.
  static constexpr int32_t kSearchesBeforeIndex = 64;
  static constexpr int16_t kSmallestIndexedTable = 32;

  int16_t kept(COLORREF color) {
    const uint64_t key = kKept | color;
    uint64_t& slot = kept_[(color * 0x9E3779B1u) >> (32 - kKeptBits)];
    if ((slot & kKeyMask) != key) {
      slot = key | uint64_t{static_cast<uint16_t>(fresh(color))} << kLevelShift;
    }
    return static_cast<int16_t>(slot >> kLevelShift);
  }

  int16_t fresh(COLORREF color) {
    if (index_ != nullptr) return index_->find(color);
    if (levelCount_ >= kSmallestIndexedTable && ++searches_ > kSearchesBeforeIndex) {
      index_ = LevelIndex::claim(levelColors_, levelCount_);
      searches_ = 0;  // when the index is held elsewhere, search on and ask again later
      if (index_ != nullptr) return index_->find(color);
    }
    return levelOf(color, levelColors_, levelCount_);
  }

  const COLORREF* levelColors_;
  int16_t levelCount_;
  // Wider than any colour, so the first lookup always asks.
  uint64_t lastColor_ = uint64_t{1} << 32;
  int16_t lastLevel_ = 0;
  int32_t searches_ = 0;
  LevelIndex* index_ = nullptr;
  uint64_t kept_[1 << kKeptBits] = {};
};

}  // namespace veldot
