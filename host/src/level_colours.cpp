/*
 * Builds the level table in index order; a levelCount of 0 or less gives an empty one.
 */
#include "level_colours.h"

namespace veldot::host {

std::vector<uint32_t> levelColourTable(int levelCount) {
  std::vector<uint32_t> table;
  for (int level = 0; level < levelCount; ++level) table.push_back(levelColour(level));
  return table;
}

}  // namespace veldot::host
