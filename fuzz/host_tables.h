// The host's colour tables: one level or dot table of 32768 entries that an input may rewrite in
// part, from which every call gets a copy of exactly as many entries as its count lets the
// library read, so AddressSanitizer catches any read past them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "byte_reader.h"
#include "veldot.h"

namespace fuzz {

inline constexpr int32_t kTableEntries = 32768;
// Entry i holds kTableBase + i until an input rewrites it: distinct colours, none of them black,
// white or the platform's "no colour".
inline constexpr COLORREF kTableBase = 0x00400000;

class HostTables {
 public:
  HostTables() : entries_(pristine()) {}

  COLORREF entry(int32_t index) const { return entries_[index & (kTableEntries - 1)]; }

  // Rewrites a run of entries: u16 first index, u8 count, then count colours.
  void rewrite(ByteReader& in) {
    const int32_t first = in.u16();
    const int count = in.u8();
    for (int i = 0; i < count; ++i) entries_[(first + i) & (kTableEntries - 1)] = in.u32();
  }

  // The first |count| entries (count -32768 gives all of them), in storage of exactly that size.
  std::vector<COLORREF> copy(int16_t count) const {
    const int32_t size = count < 0 ? -int32_t{count} : int32_t{count};
    return std::vector<COLORREF>(entries_.begin(), entries_.begin() + size);
  }

 private:
  using Entries = std::array<COLORREF, kTableEntries>;

  static const Entries& pristine() {
    static const Entries entries = [] {
      Entries built;
      for (int32_t i = 0; i < kTableEntries; ++i) built[i] = kTableBase + COLORREF(i);
      return built;
    }();
    return entries;
  }

  Entries entries_;
};

}  // namespace fuzz
