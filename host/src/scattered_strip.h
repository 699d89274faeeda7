// A key strip row for oversampled pictures whose dots are scattered the way a curved surface
// scatters them: measured as a way to hide curved surfaces from one eye, not yet a default.
#pragma once

#include <cstdint>

namespace veldot::host {

// Paints the strip * factor wide columns of row y's key strip from its strip dots stripRow:
// the dots run through a smooth zoom (three periods across the strip, a random phase per row,
// the local dot width from about 0.5 to 20 times its plain width) and every dot edge lies at its
// own random wide column within its pixel. The row still repeats with the strip's width, so the
// far plane continues it seamlessly. strip and factor must be at least 1.
void paintScatteredStripRow(const uint32_t* stripRow, int strip, int factor, int y, uint32_t* out);

}  // namespace veldot::host
