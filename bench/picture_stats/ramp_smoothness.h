// How smoothly a ramp's depth comes back, in pixels of separation, from the picture statistics'
// own decoder: sub-pixel depth shows as decoded separations whose means along the ramp follow a
// straight line, without steps.
#pragma once

#include "picture_measures.h"

namespace veldot::bench {

enum class RampAxis { kNone, kDown, kAcross };  // nearness changes down the rows, or across

struct RampSmoothness {
  double rmsPixels = 0;    // RMS deviation of the means from their least-squares line
  double largestStep = 0;  // the largest difference between neighbouring means
};

// The mean decoded separation of each row (kDown) or each column (kAcross) of the depth map,
// over the pixels the decoder found a separation for; then its deviation from a straight line.
RampSmoothness measureRampSmoothness(const DecodedPicture& decoded, const MadeWith& made,
                                     RampAxis axis);

}  // namespace veldot::bench
