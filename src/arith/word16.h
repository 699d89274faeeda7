// Exact signed 16-bit arithmetic. Every value the renderers compute is a 16-bit word: sums and
// products wrap to their low 16 bits, divisions truncate toward zero. The helpers work in 32 bits
// and cut back, so nothing relies on signed overflow.
#pragma once

#include <cstdint>

namespace veldot {

// The low 16 bits of value, read as signed.
constexpr int16_t cut16(int32_t value) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value)));
}

constexpr int16_t add16(int16_t a, int16_t b) {
  return cut16(int32_t{a} + int32_t{b});
}
constexpr int16_t sub16(int16_t a, int16_t b) {
  return cut16(int32_t{a} - int32_t{b});
}
constexpr int16_t mul16(int16_t a, int16_t b) {
  return cut16(int32_t{a} * int32_t{b});
}

// Quotient truncated toward zero; divisor must not be 0. -32768 / -1 wraps to -32768.
constexpr int16_t div16(int16_t dividend, int16_t divisor) {
  return cut16(int32_t{dividend} / int32_t{divisor});
}

// Half, rounded toward minus infinity (an arithmetic shift).
constexpr int16_t halfDown16(int16_t value) {
  return static_cast<int16_t>(value >> 1);
}

// Half, truncated toward zero.
constexpr int16_t halfTruncated16(int16_t value) {
  return div16(value, 2);
}

}  // namespace veldot
