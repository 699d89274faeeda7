// Two focusing dots above a stereogram: a viewer who sees them as three has the right focus.
#pragma once

#include "veldot_host.h"

namespace veldot::host {

// Diameter of each dot for a given separation.
int guideDotDiameter(int separation);

// The white band alone, width wide and 3 x guideDotDiameter(separation) high, with its dots.
Picture guideBand(int width, int separation);

// stereogram below a white band 3 x guideDotDiameter(separation) high, in whose middle row two
// black discs are centred separation pixels apart, symmetric about the picture's centre. The
// separation is the far plane's (the key strip's width) and must be below the picture's width.
Picture withGuideDots(const Picture& stereogram, int separation);

}  // namespace veldot::host
