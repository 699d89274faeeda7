#include "pattern/level_index.h"

#include <atomic>
#include <cstring>

namespace veldot {

namespace {

LevelIndex theIndex{};  // static storage: every stamp 0, which no build uses
std::atomic<bool> indexHeld{false};

}  // namespace

LevelIndex* LevelIndex::claim(const COLORREF* levelColors, int16_t levelCount) {
  if (levelCount <= 0 || levelCount > kMaxLevels) return nullptr;
  if (indexHeld.exchange(true, std::memory_order_acquire)) return nullptr;
  theIndex.build(levelColors, levelCount);
  return &theIndex;
}

void LevelIndex::release() {
  indexHeld.store(false, std::memory_order_release);
}

void LevelIndex::build(const COLORREF* levelColors, int16_t levelCount) {
  // A new stamp empties every slot at once; when the stamps run out they all start again.
  stamp_ = static_cast<uint16_t>(stamp_ + 1);
  if (stamp_ == 0) {
    std::memset(slots_, 0, sizeof slots_);
    stamp_ = 1;
  }
  uint32_t bits = 4;
  while ((int32_t{1} << bits) < 2 * int32_t{levelCount}) ++bits;
  mask_ = (uint32_t{1} << bits) - 1;
  shift_ = 32 - bits;
  for (int32_t level = 0; level < levelCount; ++level) {
    const COLORREF color = levelColors[level];
    uint32_t slot = hash(color);
    // The first entry of a colour keeps the slot: the lowest level wins.
    while (slots_[slot].stamp == stamp_ && slots_[slot].color != color) slot = (slot + 1) & mask_;
    if (slots_[slot].stamp != stamp_) {
      slots_[slot] = Slot{color, static_cast<uint16_t>(level), stamp_};
    }
  }
}

}  // namespace veldot
