// The separations a stereogram holds, found from the picture alone: what reveal needs to read a
// picture whatever made it, and whatever surface covers most of it.
#pragma once

#include <vector>

#include "veldot_host.h"

namespace veldot::host {

// The spread of the separations found with confidence over a sample of a picture's rows.
struct SeparationRange {
  int shortest = 0;  // the nearest surface's separation, in whole pixels; 0 when none was found
  int longest = 0;   // the furthest surface's
};

// Per sampled pixel, the shortest shift, 4 to half the width (at most 4096), at which the
// window of 15 pairs around the pixel, over its row and the two rows either side, repeats with
// confidence: at under half the window's mean cost over every shift, and about as well as at
// the best shift (multiples of a separation, and sums along chains of pairs, repeat as well),
// and in a dip, the shifts two pixels either side matching no better than chance. Of those
// shifts, the range that holds all but the rarest: a shift counts when it is found at least at
// 0.5% of the confident pixels (and 5 of them), so that chance matches do not widen it; taken
// commonest first, a shift is left out where chains of pairs make it (the sum of two shifts
// taken, which a shift taken later can also show a shift taken before to be) or where it lies
// an octave or more from one.
// Nothing when
// under 1% of the sampled pixels repeat with confidence (a picture without dots, or one that is not
// a stereogram). The rows sampled are spread over the picture, as many as keep the work within a
// few hundred million comparisons.
SeparationRange findSeparationRange(const Picture& picture);

}  // namespace veldot::host
