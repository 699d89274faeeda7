// How smoothly a ramp's depth comes back, in pixels of separation: a decoder of its own finds,
// for each row of a ramp whose nearness changes only down the rows, the one fractional
// separation whose pairs match best over the whole row. Sub-pixel depth shows as separations
// that follow a straight line from row to row, without steps. (Across a row the copies a
// renderer makes repeat the same columns on every row, so a column's pairs can match equally
// at two separations: ramps across are measured for texture and leak only.)
#pragma once

#include "picture_measures.h"
#include "veldot_host.h"

namespace veldot::bench {

enum class RampAxis { kNone, kDown };  // kDown: nearness changes down the rows alone

struct RampSmoothness {
  double rmsPixels = 0;    // RMS deviation of the rows' separations from their least-squares line
  double largestStep = 0;  // the largest difference between neighbouring rows' separations
};

// The separation of each row, to 1/8 pixel and refined between the steps, over made's range of
// separations and 2 pixels either side, pairs placed as made places them; then its deviation
// from a straight line. kNone gives zeros.
RampSmoothness measureRampSmoothness(const host::Picture& stereogram, const MadeWith& made,
                                     RampAxis axis);

}  // namespace veldot::bench
