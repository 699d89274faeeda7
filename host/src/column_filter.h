// The two resamplings of an oversampled stereogram: every column repeated K times on the way
// in, and every K columns averaged into one on the way out.
#pragma once

#include <cstdint>

#include "veldot_host.h"

namespace veldot::host {

// picture factor times as wide, each pixel repeated factor times along its row.
Picture widenColumns(const Picture& picture, int factor);

// picture with each aligned group of factor columns averaged into one pixel, channel by
// channel, rounded to the nearest; picture.width must be a multiple of factor. A box over
// aligned groups undoes widenColumns exactly, so a row that repeats a widened strip at factor
// times its period comes out as the strip repeated at its own period.
Picture narrowColumns(const Picture& picture, int factor);

// The same for height rows of width pixels at rows (width a multiple of factor), written row
// after row at out, width / factor pixels each.
void narrowRows(const uint32_t* rows, int width, int height, int factor, uint32_t* out);

// The same for height rows of width pixels at rows (width a multiple of factor), written into
// rows top.. of out, which is width / factor wide.
void narrowColumnsInto(const uint32_t* rows, int width, int height, int factor, Picture& out,
                       int top);

}  // namespace veldot::host
