// Where the library's random source stands after a number of draws from a seed, computed in
// O(log draws) by composing the generator's affine step with itself.
#pragma once

#include <cstdint>

#include "pattern/random_source.h"

namespace fuzz {

inline uint32_t stateAfterDraws(uint32_t state, uint64_t draws) {
  uint32_t multiplier = veldot::kRandomMultiplier;
  uint32_t increment = veldot::kRandomIncrement;
  for (; draws != 0; draws >>= 1) {
    if (draws & 1) state = state * multiplier + increment;
    increment = increment * multiplier + increment;
    multiplier *= multiplier;
  }
  return state;
}

}  // namespace fuzz
