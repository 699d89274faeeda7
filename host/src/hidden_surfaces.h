// Hidden-surface removal for doit2, done by the host: doit2 links every pair, including those of
// points one eye cannot see, and such pairs print echoes of the nearer surface beside depth edges.
#pragma once

#include <cstdint>
#include <vector>

#include "level_runs.h"

namespace veldot::host {

// For each depth column of one row (levels at doit2's levels, count entries), the level of the
// nearer column that hides it from one eye, or -1 where both eyes see it; hiddenFromRight says
// which eye (true: the right eye, the nearer column lies to its right).
//
// The geometry is doit2's: a point of level z at column x is seen at x - (b - z) / 2 and
// x + (b - z) / 2. Along the ray to either eye the mid-point between the two images moves one
// column for every two levels the ray rises, so the ray passes column x +- t at level z + 2t; a
// column there at that level or higher hides the point (at exactly the ray's level both points
// fall on one image column, and the nearer one is what that eye sees). Columns outside the row
// count as the far plane, which hides nothing.
struct Occlusion {
  std::vector<int16_t> occluderLevel;
  std::vector<uint8_t> hiddenFromRight;  // 0 or 1
};
Occlusion findOcclusion(const int16_t* levels, int count);

// The same walks over a row of runs (see LevelRunFinder; at any factor, the geometry being that
// of the repeated row's columns), filling in each run's hidden columns and their hiders: what
// the band renderer paints its rows from. Along a run of one level the ray falls two levels a
// column and the run stays level, so the columns an eye cannot see are those nearest the hider:
// the run's first ones for the left eye, its last ones for the right.
void findHiddenRuns(std::vector<LevelRun>& runs);

// Rewrites one row of doit2's levels (count entries, strip width stripWidth, both in the window's
// own columns) so that the renderer links no pair of a point one eye cannot see; row is the
// picture row, which seeds the choices below.
//
// A point hidden from the left eye gets level stripWidth, whose separation, 0, puts both partners
// on the column itself: it links nothing. A point hidden from the right eye also loses its pair,
// but its level is not left at stripWidth: doit2 gives a column that no pair binds the plain
// repeat of the strip, and the columns just left of a nearer surface that only the left eye sees
// (its side wall) would keep the same colours as the columns one strip further right. Beside a
// surface narrower than its own height that shows the far plane through it. So such a point is
// given a level in the nearer half between its own and its hider's, one per run of hidden
// columns, drawn afresh for
// every row: its pair ties the wall's unbound columns to columns further right, which gives them
// other colours, and being different in every row it adds no match a viewer (or a decoder over
// a few rows) could lock on to. Every pair of a point both eyes see is kept as it was.
void hideOccludedLevels(int16_t* levels, int count, int16_t stripWidth, int row);

// Columns begin .. begin + length - 1 of a row, all at level.
struct LevelSpan {
  int begin;
  int length;
  int16_t level;
};

// The levels hideOccludedLevels gives the row that runs describe (after findHiddenRuns), as
// spans covering the row in order: at most three a run.
void hiddenLevelSpans(const std::vector<LevelRun>& runs, int16_t stripWidth, int row,
                      std::vector<LevelSpan>& spans);

}  // namespace veldot::host
