// The per-pixel fields the 9 x 9 window statistics read (luma, its square, blended, the same as
// the right neighbour, raised), each summed over areas so a window's share is one lookup.
#pragma once

#include "picture_measures.h"
#include "veldot_host.h"
#include "window_sums.h"

namespace veldot::bench {

struct WindowFields {
  // picture's fields, a pixel blended when its colour is none of made's pure colours and raised
  // when the depth pixel under it is.
  WindowFields(const host::Picture& picture, const MadeWith& made);

  AreaSums luma, squared, blended, same, raised;
};

}  // namespace veldot::bench
