// Method 3 of RDSGEN: the pairs of method 2, less those a nearer neighbour hides from one eye,
// recorded as links between columns and resolved from right to left.
#pragma once

#include <cstdint>

#include "frame/surface/row_store.h"
#include "render/method_call.h"
#include "render/symmetric_separation.h"

namespace veldot {

// How far the ray from a column at this level climbs per column of reach:
// ((16d * n, cut to 16 bits) - 8 * level) / width, truncated toward zero, at least 1.
int16_t rayStepOf(int16_t level, int16_t levelCount, int16_t depthDivisor, int16_t width);

// Whether column x (0 <= x < width, at level 0 <= level) is seen by both eyes: no column reach
// to either side stands strictly above the ray, which climbs rayStep (>= 1) before each
// comparison and ends once it reaches levelCount. The row's levels lie below levelCount.
bool rayClear(const int16_t (&depthRow)[kRowCapacity], int16_t x, int16_t width, int16_t level,
              int16_t levelCount, int16_t rayStep);

// Joins a visible pair into the links, writing at most two entries. Every entry names a column at
// or right of its own, and the step keeps it so.
void linkPair(int16_t (&links)[kRowCapacity], Pair pair);

// Builds row y in methodColors, using depthRow and methodLinks for the row's levels and links.
void hiddenSurfaceRow(const MethodCall& call, int16_t y);

}  // namespace veldot
