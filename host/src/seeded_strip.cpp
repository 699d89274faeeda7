#include "seeded_strip.h"

namespace veldot::host {

namespace {

// splitmix64: small, fast, and the same on every platform.
uint64_t nextRandom(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

}  // namespace

Picture seededStrip(const std::vector<uint32_t>& dots, int stripWidth, int height, uint64_t seed) {
  Picture strip(stripWidth, height);
  uint64_t state = seed;
  const uint64_t count = dots.size();
  for (uint32_t& pixel : strip.pixels) {
    // The top 32 bits scaled to the count: unbiased enough for any count a colour list can hold.
    pixel = dots[static_cast<std::size_t>(((nextRandom(state) >> 32) * count) >> 32)];
  }
  return strip;
}

}  // namespace veldot::host
