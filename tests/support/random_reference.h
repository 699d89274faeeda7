// The library's random source and dot colour, worked out independently by the tests: a 32-bit
// linear congruential generator whose draws are bits 16..30 of the state.
#pragma once

#include <cstdint>

#include "veldot.h"

namespace reference {

inline constexpr COLORREF kWhite = 0x00FFFFFF;
inline constexpr COLORREF kBlack = 0x00000000;

class RandomSource {
 public:
  explicit RandomSource(uint16_t seed) : state_(seed) {}

  int draw() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7FFFu);
  }
  COLORREF dot() { return draw() > 16300 ? kWhite : kBlack; }

 private:
  uint32_t state_;
};

}  // namespace reference
