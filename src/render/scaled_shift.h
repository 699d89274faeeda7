// Method 1 of RDSGEN: each depth column repeats the column stripWidth - shift(level) to its left,
// with the shift scaled by depthStep / levelCount.
#pragma once

#include <cstdint>

#include "render/method_call.h"

namespace veldot {

// (level * depthStep, cut to 16 bits) / levelCount, truncated toward zero.
int16_t scaledShift(int16_t level, int16_t depthStep, int16_t levelCount);

// Builds row y in methodColors: the strip as read, then each depth column from its source.
void scaledShiftRow(const MethodCall& call, int16_t y);

}  // namespace veldot
