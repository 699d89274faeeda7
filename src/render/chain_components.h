// Which columns of a row end up with one colour, without the chains themselves.
//
// The link step only ever merges chains, and each chain ends at its rightmost column, so after
// the link pass every column takes the colour of the rightmost column joined to it by some pair.
// That is a union-find question, and its answer does not depend on the order of the pairs. Here
// each set is kept under its rightmost column, and every column names a column of its set at or
// right of itself, as a link does: a right-to-left pass that copies each column's colour from the
// column it names then gives every column its set's colour, with no pass to settle the sets. The
// pairs are joined from right to left, so a set grows mostly leftwards, seldom changes its
// representative, and its columns mostly name it directly.
#pragma once

#include <cstdint>

#include "frame/work_meter.h"

namespace veldot {

// Every column starts alone, its own representative. Entries are 32-bit column numbers.
inline void resetComponents(int32_t* representative, int16_t width) {
  for (int16_t x = 0; x < width; ++x) representative[x] = x;
}

// The representative of column's set. One step reaches it nearly always; the rest of the way
// halves the path behind it.
inline int32_t representativeOf(int32_t* representative, int16_t column) {
  int32_t at = representative[column];
  while (representative[at] != at) [[unlikely]] {
      representative[at] = representative[representative[at]];
      at = representative[at];
      countWorkStep();
    }
  return at;
}

// Puts left and right in one set, left <= right, under the higher of the two representatives,
// so every column still names one at or right of itself. Which of the two is higher follows no
// pattern on busy maps, so nothing here branches on it: the two selections compile to
// conditional moves (measured a tenth faster than the same choice made with masks), and the
// lower one is linked to the higher whether or not that changes anything (when the sets were one
// already, the representative names itself again), since a branch there is guessed wrong more
// often than the store costs. The pair's own columns are pointed at the representative too,
// which keeps the next searches through them short.
inline void joinColumns(int32_t* representative, int16_t left, int16_t right) {
  const int32_t a = representativeOf(representative, left);
  const int32_t b = representativeOf(representative, right);
  const int32_t last = a < b ? b : a;
  const int32_t first = a < b ? a : b;
  representative[first] = last;
  representative[left] = last;
  representative[right] = last;
}

}  // namespace veldot
