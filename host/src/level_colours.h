// The colours the host paints depth levels in.
#pragma once

#include <cstdint>
#include <vector>

namespace veldot::host {

// Level i is painted 0x01000000 + i. The library tells levels from strip dots by comparing all
// 32 bits of a pixel with the level table, and every colour that comes from a picture file or
// a colour list has a high byte of 0: so a key-strip dot can never be taken for a depth level
// (RDSGEN method 2 looks up the strip's pixels too), and no level equals the platform's "no
// colour" 0xFFFFFFFF. Level colours never reach the output: every renderer overwrites every
// depth pixel with a strip colour.
constexpr uint32_t levelColour(int level) {
  return 0x01000000u + static_cast<uint32_t>(level);
}

// The level table for levelCount levels: entry i is levelColour(i).
std::vector<uint32_t> levelColourTable(int levelCount);

}  // namespace veldot::host
