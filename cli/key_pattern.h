// A picture as the key strip of a textured stereogram.
#pragma once

#include "image.h"
#include "picture.h"

namespace veldot::cli {

// The strip stripWidth x height made from tile: the tile scaled to stripWidth wide, keeping its
// aspect (nearest neighbour, so its colours stay exactly its own), repeated downwards. Colours
// are the top 8 bits of each channel, with high byte 0; alpha is ignored.
Picture patternStrip(const Image& tile, int stripWidth, int height);

}  // namespace veldot::cli
