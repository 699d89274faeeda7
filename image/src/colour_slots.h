// A small direct-mapped table from 24-bit colours to values, for loops over whole pictures whose
// colours change from pixel to pixel (a stereogram's random dots): one multiply, one load and a
// comparison that almost always agrees, where a search at every change of colour, and a branch
// on whether the colour changed, would cost several times as much.
#pragma once

#include <cstdint>

namespace veldot::image {

class ColourSlots {
 public:
  struct Slot {
    uint32_t colour;  // kEmpty, or the 24-bit colour the slot holds
    uint32_t value;
  };

  // Wider than 24 bits, so no colour finds it.
  static constexpr uint32_t kEmpty = 0xFFFFFFFFu;

  ColourSlots() {
    for (Slot& slot : slots_) slot = Slot{kEmpty, 0};
  }

  // The one slot colour may be kept in.
  Slot& operator[](uint32_t colour) { return slots_[(colour * 0x9E3779B1u) >> (32 - kBits)]; }

 private:
  static constexpr int kBits = 8;
  Slot slots_[1 << kBits];
};

}  // namespace veldot::image
