// The depth of a physical plan as the classic geometry places it. doit and doit2 give level L the
// separation strip - L, evenly spaced, while a point's separation falls ever faster as it
// nears: so each nearness is sent to the level whose separation is closest to its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "veldot_host.h"

namespace veldot::host {

// Per nearness 0..65535 (as nearnessOf gives it, inversion included), the grey whose equal bands
// of the oversampled level count put it on the wide level whose separation, in the wide
// window's columns, is closest to plan.physical's separationAt. Empty without plan.physical.
std::vector<uint16_t> nearnessCurve(const StereogramPlan& plan);

// count pixels of depth through curve, into opaque greys that render at the chosen levels
// with no inversion.
void applyNearnessCurve(const std::vector<uint16_t>& curve, bool invert, const Rgba16* depth,
                        std::size_t count, Rgba16* out);

}  // namespace veldot::host
