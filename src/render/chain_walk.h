// The link step of the chained-constraint renderer, with shortcuts along the chains.
//
// The links of a row form a forest in which every link points rightwards, so a column's chain
// is the path to its tree's root and runs strictly rightwards. The link step merges the chains
// through its two columns in column order. It follows a chain until the next link would reach
// the right column or pass it, and it writes only where a link passes it (a cut) and at the end.
// Most of a walk is following; the shortcuts skip it.
//
// A shortcut skip[x] names a column on x's chain (x itself when none is known). A merge only
// ever puts more columns on a chain, never takes one off: a cut relinks x to a column between x
// and the old target, and the rest of the walk puts the old target back on the merged chain.
// So a shortcut stays on its column's chain for the rest of the row. Every column it jumps over
// lies between the two, left of the right column too, where the step would only have followed
// links: taking it gives exactly the same links as following them one by one, in fewer steps.
#pragma once

#include <cstdint>

#include "frame/work_meter.h"

namespace veldot {

// Every column starts as the only column its shortcut knows.
inline void resetShortcuts(int16_t* skip, int16_t width) {
  for (int16_t x = 0; x < width; ++x) skip[x] = x;
}

// The last column on the chain from `from` (itself included) that lies left of bound; from <
// bound. Shortcuts taken are halved (pointed at the shortcut's own shortcut) where that stays
// left of bound, and links followed become shortcuts. Adds the steps taken to steps.
inline int16_t lastLeftOf(const int16_t* links, int16_t* skip, int16_t from, int16_t bound,
                          uint32_t& steps) {
  int16_t at = from;
  for (;;) {
    const int16_t ahead = skip[at];
    if (at < ahead && ahead < bound) {
      const int16_t further = skip[ahead];
      if (further < bound) skip[at] = further;
      at = ahead;
    } else {
      const int16_t next = links[at];
      if (next <= at || next >= bound) return at;
      if (ahead == at) skip[at] = next;
      at = next;
    }
    ++steps;
    countWorkStep();
  }
}

// The link step for the pair (left, right), left <= right, both inside the row: the same links
// as walking the chain one link at a time. Adds the steps the walk took to steps.
inline void linkChains(int16_t* links, int16_t* skip, int16_t left, int16_t right,
                       uint32_t& steps) {
  if (left == right) return;  // a pair on one column changes no link
  if (links[left] == left) {  // the end of a chain, as on plain depth maps nearly always
    links[left] = right;
    return;
  }
  for (;;) {
    const int16_t last = lastLeftOf(links, skip, left, right, steps);
    const int16_t next = links[last];
    if (next == right) return;  // the pair already lies on one chain
    links[last] = right;
    if (next == last) return;  // the end of a chain, now linked to right
    // The link jumped past right and is cut: the walk goes on from right, with the cut-off
    // column as the one still to be placed.
    ++steps;
    countWorkStep();
    left = right;
    right = next;
  }
}

}  // namespace veldot
