// How smoothly a ramp's depth comes back, in pixels of separation: a decoder of its own finds,
// for each line of the depth map along which the depth stands still (each row of a ramp that
// rises downwards, each column of one that rises across), the one fractional separation whose
// pairs match best over the whole line. Sub-pixel depth shows as separations that follow a
// straight line from line to line, without steps.
#pragma once

#include "picture_measures.h"
#include "veldot_host.h"

namespace veldot::bench {

enum class RampAxis { kNone, kDown, kAcross };  // nearness changes down the rows, or across

struct RampSmoothness {
  double rmsPixels = 0;    // RMS deviation of the lines' separations from their least-squares line
  double largestStep = 0;  // the largest difference between neighbouring lines' separations
};

// The separation of each line, to 1/8 pixel and refined between the steps, over made's range of
// separations and 2 pixels either side, pairs placed as made places them; then its deviation
// from a straight line. kNone gives zeros.
RampSmoothness measureRampSmoothness(const host::Picture& stereogram, const MadeWith& made,
                                     RampAxis axis);

}  // namespace veldot::bench
