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

struct RowStore {
  int16_t depthRow[kRowCapacity];       // RDSGEN method 3: level of each column
  int16_t chainLinks[kRowCapacity];     // DOIT2: column each column takes its colour from
  int16_t methodLinks[kRowCapacity];    // RDSGEN method 3: as chainLinks
  COLORREF chainColors[kRowCapacity];   // DOIT2
  COLORREF shiftColors[kRowCapacity];   // DOIT
  COLORREF methodColors[kRowCapacity];  // RDSGEN, every method and its output pass
};

RowStore& rowStore();

// True for a column number that indexes the arrays: any non-negative 16-bit value.
constexpr bool inRowStore(int16_t column) {
  return column >= 0;
}

}  // namespace veldot
