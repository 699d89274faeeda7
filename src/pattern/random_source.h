// The library's one pseudo-random source: a 32-bit linear congruential generator shared by every
// caller.
#pragma once

#include <cstdint>

namespace veldot {

inline constexpr uint32_t kRandomMultiplier = 214013;
inline constexpr uint32_t kRandomIncrement = 2531011;
inline constexpr int16_t kKeySeed = 42;
inline constexpr uint32_t kInitialRandomState = 1;

struct RandomState {
  uint32_t value;
};

RandomState& randomState();

// The state becomes the seed's 16 bits, read unsigned; the upper half becomes 0.
void seedRandom(int16_t seed);

// Advances the state and returns its bits 16..30: 0 to 32767.
int16_t nextRandom();

}  // namespace veldot
