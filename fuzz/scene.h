// The picture a fuzzed window shows: a pattern of palette entries repeated across the rows, each
// entry run columns wide and every row shifted on by rowShift entries. Computed per pixel, so a
// window of any size costs nothing to hold; writes are not kept.
#pragma once

#include <array>
#include <cstdint>

#include "byte_reader.h"
#include "host_tables.h"
#include "veldot.h"
#include "veldot_platform.h"

namespace fuzz {

class Scene {
 public:
  // Every column at level 0 until an input says otherwise; palette entry k is level k's colour.
  explicit Scene(const HostTables& tables) {
    for (uint8_t k = 0; k < palette_.size(); ++k) palette_[k] = tables.entry(k);
    pattern_.fill(0);
  }

  COLORREF at(int16_t x, int16_t y) const {
    const uint32_t cell = uint32_t(uint16_t(x)) / run_ + uint32_t(uint16_t(y)) * rowShift_;
    return palette_[pattern_[cell % length_] % palette_.size()];
  }

  // u8 length (1..64), u16 run (columns per entry), u8 rowShift, then length palette indices.
  void repattern(ByteReader& in) {
    length_ = static_cast<uint8_t>(in.u8() % (pattern_.size() + 1));
    if (length_ == 0) length_ = 1;
    run_ = in.u16();
    if (run_ == 0) run_ = 1;
    rowShift_ = in.u8();
    for (uint8_t i = 0; i < length_; ++i) pattern_[i] = in.u8();
  }

  // u8 count (up to 16), then count references, each turned into a colour now: 0 and above name
  // a table entry, -1 the platform's "no colour", -2 black, -3 white, and any other negative
  // value a colour that no table entry holds unless an input puts it there.
  void repaint(ByteReader& in, const HostTables& tables) {
    const int count = in.u8() % (palette_.size() + 1);
    for (int k = 0; k < count; ++k) palette_[k] = colourOf(in.i16(), tables);
  }

 private:
  static COLORREF colourOf(int16_t reference, const HostTables& tables) {
    switch (reference) {
      case -1:
        return PLATFORM_INVALID_COLOR;
      case -2:
        return 0x00000000;
      case -3:
        return 0x00FFFFFF;
      default:
        return reference >= 0 ? tables.entry(reference) : 0x01000000u | uint16_t(reference);
    }
  }

  std::array<COLORREF, 16> palette_;
  std::array<uint8_t, 64> pattern_;
  uint8_t length_ = 1;
  uint16_t run_ = 1;
  uint8_t rowShift_ = 0;
};

}  // namespace fuzz
