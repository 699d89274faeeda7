// What a method block of RDSGEN works with: the call's frame, its level lookup and the values
// fixed for the whole call.
#pragma once

#include <cstdint>

#include "frame/surface/row_frame.h"
#include "pattern/level_lookup.h"

namespace veldot {

struct MethodCall {
  const RowFrame& frame;
  LevelLookup& levelOf;  // one per call, so runs of one colour are looked up once
  int16_t stripWidth;    // never negative
  int16_t levelCount;
  int16_t depthDivisor;
  int16_t depthStep;  // stripWidth / depthDivisor; method 1 only
};

}  // namespace veldot
