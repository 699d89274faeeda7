// A picture as the key strip of a textured stereogram.
#pragma once

#include <cstdint>
#include <vector>

#include "veldot_host.h"

namespace veldot::host {

// The strip stripWidth x height made from tile: the tile scaled to stripWidth wide, keeping its
// aspect (nearest neighbour, so its colours stay exactly its own), repeated downwards. Colours
// are the top 8 bits of each channel, with high byte 0; alpha is ignored.
Picture patternStrip(const Image& tile, int stripWidth, int height);

// Row y of that strip, into out (stripWidth pixels).
void patternStripRow(const Image& tile, int stripWidth, int y, uint32_t* out);

}  // namespace veldot::host
