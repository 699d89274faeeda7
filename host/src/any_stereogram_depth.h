// Reading the depth of a stereogram that veldot did not make: no key strip to drop and no
// renderer's geometry to invert, only the separations the picture holds.
#pragma once

#include "separation_range.h"
#include "veldot_host.h"
#include "view_style.h"

namespace veldot::host {

// The depth map of stereogram, as wide and as high: per pixel the separation of the pair
// centred on it (see findSeparations) over range, mapped evenly from the longest, the far
// plane, black, to the shortest, white (the other way round for view cross, where pairs drawn
// further apart look nearer). Pixels without a pair inside the row are black. range must have
// been found (shortest > 0).
Picture anyStereogramDepth(const Picture& stereogram, const SeparationRange& range, ViewStyle view);

}  // namespace veldot::host
