// The byte-level pieces of the PNG format the encoder, the note and the fast reader share.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace veldot::image {

// The eight bytes every PNG file begins with.
inline constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 'P',  'N',  'G',
                                                         '\r', '\n', 0x1A, '\n'};

// PNG's integers (lengths, sizes, CRCs, Adler-32) are big-endian, 4 bytes.
inline void appendBigEndian(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

inline uint32_t bigEndian32(const uint8_t* at) {
  return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
}

}  // namespace veldot::image
