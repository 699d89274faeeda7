/*
 * Seeding overwrites the state that each draw advances, so equal seeds replay equal draws.
 */
#include "pattern/random_source.h"

namespace veldot {

namespace {
RandomState theRandomState{kInitialRandomState};
}  // namespace

RandomState& randomState() {
  return theRandomState;
}

void seedRandom(int16_t seed) {
  theRandomState.value = static_cast<uint16_t>(seed);
}

int16_t nextRandom() {
  // Unsigned overflow wraps modulo 2^32; state 1 becomes 2745024, which returns 41.
  theRandomState.value = theRandomState.value * kRandomMultiplier + kRandomIncrement;
  return static_cast<int16_t>((theRandomState.value >> 16) & 0x7FFFu);
}

}  // namespace veldot
