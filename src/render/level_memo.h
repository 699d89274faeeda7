// Remembers a value worked out from a level for the last level asked about. Depth maps are long
// runs of one level, so a row's per-level arithmetic (divisions among it) is done once per run
// instead of once per pixel.
#pragma once

#include <cstdint>

namespace veldot {

template <typename Compute>
class LevelMemo {
 public:
  explicit LevelMemo(Compute compute) : compute_(compute) {}

  int16_t operator()(int16_t level) {
    if (level != level_) [[unlikely]] {
      value_ = compute_(level);
      level_ = level;
    }
    return value_;
  }

 private:
  Compute compute_;
  int32_t level_ = INT32_MIN;  // no level: the first question always computes
  int16_t value_ = 0;
};

}  // namespace veldot
