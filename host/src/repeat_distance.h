// The far plane's repeat distance, found from how closely a stereogram's rows match themselves
// at each shift.
#pragma once

#include <vector>

#include "veldot_host.h"

namespace veldot::host {

// How closely a stereogram's rows match themselves at each shift, sampled over enough rows to
// tell whatever its size.
struct RepeatProfile {
  // By shift, 0 .. width / 2: 1 minus the mean colour difference between the pixels and the
  // ones shift to their right, as a share of the largest (1 for an exact repeat); 0 below 4.
  std::vector<double> closeness;
  // The median closeness: what shifts at which nothing repeats reach.
  double chance = 0;
};

// Empty when the picture is under 8 pixels wide.
RepeatProfile repeatProfile(const Picture& picture);

// The repeat distance of the far plane, taken to be the commonest surface: the shortest shift
// that matches about as closely as the best, folded back to the far plane's own when the best
// is a multiple of it. 0 when no shift matches clearly better than chance, or the best is no
// peak above the shifts two pixels either side (a picture without dots).
int findRepeatDistance(const RepeatProfile& profile);

}  // namespace veldot::host
