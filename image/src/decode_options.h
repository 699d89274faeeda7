// What every decoder is told besides the bytes: how float samples become nearness, and how many
// pixels it may allocate.
#pragma once

#include <cstdint>

#include "picture_types.h"
#include "veldot_image.h"

namespace veldot::image {

struct DecodeOptions {
  ReadOptions read;
  // A picture of more pixels is refused from its header, before anything is allocated. The
  // fuzzer lowers it to keep every input's memory small; the command keeps every picture whose
  // sides fit.
  uint64_t maxPixels = uint64_t{kMaxPictureSide} * kMaxPictureSide;
};

}  // namespace veldot::image
