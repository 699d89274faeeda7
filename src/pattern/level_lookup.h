// The colour-to-level lookup a renderer makes for every depth pixel.
#pragma once

#include <cstdint>

#include "pattern/level_index.h"
#include "pattern/level_search.h"
#include "veldot.h"

namespace veldot {

// Depth maps are long runs of one colour, so the lookup remembers the last colour it answered:
// one comparison per pixel. The host's table is read-only during a call, so a remembered answer
// stays right. A call whose colours keep changing (a busy map) would search the table at every
// change; once such searches have cost about as much as indexing the table, the lookup builds
// the shared hash index and asks it instead, so the cost stays flat in the number of levels.
// Small windows and plain maps never get that far and never build it.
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
      lastLevel_ = fresh(color);
      lastColor_ = color;
    }
    return lastLevel_;
  }

 private:
  // Searches before the index is worth building: enough for tables the search answers as fast.
  static constexpr int32_t kSearchesBeforeIndex = 64;
  static constexpr int16_t kSmallestIndexedTable = 32;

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
  // Wider than any colour, so the first lookup always searches.
  uint64_t lastColor_ = uint64_t{1} << 32;
  int16_t lastLevel_ = 0;
  int32_t searches_ = 0;
  LevelIndex* index_ = nullptr;
};

}  // namespace veldot
