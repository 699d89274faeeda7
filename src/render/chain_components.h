// Which columns of a row end up with one colour, without the chains themselves.
//
// The link step only ever merges chains, and each chain ends at its rightmost column, so after
// the link pass every column takes the colour of the rightmost column joined to it by some pair.
// That is a union-find question. Here each set is kept under its leftmost column (new columns
// mostly join from the right, so a set seldom changes its representative and paths stay short),
// with the set's rightmost column beside it.
#pragma once

#include <algorithm>
#include <cstdint>

#include "frame/work_meter.h"

namespace veldot {

// Every column starts alone, its own representative.
inline void resetComponents(int16_t* representative, int16_t width) {
  for (int16_t x = 0; x < width; ++x) representative[x] = x;
}

// The representative of column's set. One step reaches it nearly always; the rest of the way
// halves the path behind it.
inline int16_t representativeOf(int16_t* representative, int16_t column) {
  int16_t at = representative[column];
  while (representative[at] != at) [[unlikely]] {
      representative[at] = representative[representative[at]];
      at = representative[at];
      countWorkStep();
    }
  return at;
}

// Puts left and right in one set, left <= right, and points both at its representative. The
// lower of the two representatives is picked without a branch: which one it is follows no
// pattern on busy maps. Pointing the pair's columns at it mostly joins the sets already (the
// right column is mostly a set of its own, not yet reached by any pair); only where the higher
// representative is neither column is it linked as well. That store is left out where it is
// not needed, because a store to a column that a search has just found makes the searches after
// it wait until the processor knows where it goes.
inline void joinColumns(int16_t* representative, int16_t left, int16_t right) {
  const int32_t a = representativeOf(representative, left);
  const int32_t b = representativeOf(representative, right);
  const int32_t bBelow = (b - a) >> 31;  // all ones when b < a
  const auto first = static_cast<int16_t>(a + ((b - a) & bBelow));
  const int32_t last = a + b - first;
  representative[left] = first;
  representative[right] = first;
  if ((last != left) & (last != right) & (a != b)) representative[last] = first;
}

// Points every column at its set's representative and notes each set's rightmost column
// under its representative, in rightmost. Left to right: a representative lies at or left of
// its columns, so it is final when they are reached. The notes come in a pass of their own:
// a store to a column found by a search makes later searches wait until its place is known.
inline void settleComponents(int16_t* representative, int16_t* rightmost, int16_t width) {
  for (int16_t x = 0; x < width; ++x) representative[x] = representative[representative[x]];
  for (int16_t x = 0; x < width; ++x) rightmost[representative[x]] = x;
}

}  // namespace veldot
