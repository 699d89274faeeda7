// A fixed mix of 32 bits, for choices that must look random from row to row yet come out the
// same every run: the finaliser of MurmurHash3.
#pragma once

#include <cstdint>

namespace veldot::host {

constexpr uint32_t fixedMix(uint32_t h) {
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h;
}

}  // namespace veldot::host
