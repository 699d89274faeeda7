// A key strip row whose dots are scattered the way a curved surface scatters them, so that the
// far plane shows one eye the same texture as every surface the renderers stretch and squeeze.
#pragma once

#include <cstdint>

namespace veldot::host {

// Paints the strip * factor wide columns of row y's key strip from its strip dots stripRow:
// the dots run through a smooth zoom (three periods across the strip, the local dot width from
// about 0.6 to 3 times its plain width, the phase drifting over 16 rows) and every
// dot edge lies at its own random wide column, up to a dot further on. The row still goes once
// round the strip in order, so the far plane continues it seamlessly. strip and factor must be at
// least 1. scatterSeed picks another, equally random scatter (0: the command's).
void paintScatteredStripRow(const uint32_t* stripRow, int strip, int factor, int y, uint32_t* out,
                            uint32_t scatterSeed = 0);

}  // namespace veldot::host
