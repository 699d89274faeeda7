// Hidden-surface removal for doit2, done by the host: doit2 links every pair, including those of
// points one eye cannot see, and such pairs print echoes of the nearer surface beside depth edges.
#pragma once

#include <cstdint>

namespace veldot::host {

// Gives every depth column of one row (levels, count entries, doit2's levels at its strip
// width) that a nearer surface hides from one eye the level hiddenLevel instead. hiddenLevel
// should be the strip width, whose separation, 0, puts both partners on the column itself, so
// that its pair links nothing.
//
// The geometry is doit2's: a point of level z at column x is seen at x - (b - z) / 2 and
// x + (b - z) / 2. Along the ray to either eye the mid-point between the two images moves one
// column for every two levels the ray rises, so the ray passes column x +- t at level z + 2t; a
// column there of a higher level hides the point (one exactly at the ray's level does not).
// Columns left of the row count as the far plane, which hides nothing.
void hideOccludedLevels(int16_t* levels, int count, int16_t hiddenLevel);

}  // namespace veldot::host
