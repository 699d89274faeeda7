// The way out of an oversampled stereogram: every K columns averaged into one. (On the way in
// the band renderer repeats each strip dot and depth pixel K times as it paints the window.)
#pragma once

#include <cstdint>

#include "veldot_host.h"

namespace veldot::host {

// picture with each aligned group of factor columns averaged into one pixel, channel by
// channel, rounded to the nearest; picture.width must be a multiple of factor. A box over
// aligned groups exactly undoes repeating each pixel factor times, so a row that repeats a
// widened strip at factor times its period comes out as the strip repeated at its own period.
Picture narrowColumns(const Picture& picture, int factor);

// The same for height rows of width pixels at rows (width a multiple of factor), written row
// after row at out, width / factor pixels each.
void narrowRows(const uint32_t* rows, int width, int height, int factor, uint32_t* out);

}  // namespace veldot::host
