// The per-row working storage: six arrays, one instance for the whole library and every caller,
// zero at load and never cleared. Each array belongs to one renderer.
//
// Capacity: one entry for every column a non-negative signed 16-bit value can name, so windows
// and strips up to 32767 pixels wide stay inside the arrays and only negative column numbers
// ever need a guard.
#pragma once

#include <cstdint>

#include "veldot.h"

namespace veldot {

inline constexpr int32_t kRowCapacity = 32768;

// Fuzz builds put a guard band before every array and after the last, as wide as the furthest a
// 16-bit index can reach from an array's first entry, and the harness poisons them: an index that
// leaves its array then faults under AddressSanitizer even where it would land in a neighbour.
#ifdef VELDOT_GUARDED_ROW_STORE
inline constexpr int32_t kRowGuardBytes = kRowCapacity * int32_t{sizeof(COLORREF)};
#define VELDOT_ROW_GUARD(name) alignas(8) unsigned char name[kRowGuardBytes];
#else
#define VELDOT_ROW_GUARD(name)
#endif

struct RowStore {
  VELDOT_ROW_GUARD(guardBeforeDepthRow)
  int16_t depthRow[kRowCapacity];  // RDSGEN method 3: level of each column
  VELDOT_ROW_GUARD(guardBeforeChainLinks)
  int16_t chainLinks[kRowCapacity];  // DOIT2: column each column takes its colour from
  VELDOT_ROW_GUARD(guardBeforeMethodLinks)
  int16_t methodLinks[kRowCapacity];  // RDSGEN method 3: as chainLinks
  VELDOT_ROW_GUARD(guardBeforeChainColors)
  COLORREF chainColors[kRowCapacity];  // DOIT2
  VELDOT_ROW_GUARD(guardBeforeShiftColors)
  COLORREF shiftColors[kRowCapacity];  // DOIT
  VELDOT_ROW_GUARD(guardBeforeMethodColors)
  COLORREF methodColors[kRowCapacity];  // RDSGEN, every method and its output pass
  VELDOT_ROW_GUARD(guardAfterMethodColors)
};

#undef VELDOT_ROW_GUARD

RowStore& rowStore();

// True for a column number that indexes the arrays: any non-negative 16-bit value.
constexpr bool inRowStore(int16_t column) {
  return column >= 0;
}

}  // namespace veldot
