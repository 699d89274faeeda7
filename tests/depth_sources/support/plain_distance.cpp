/*
 * Checks a pixel against every background pixel of the mask, slow but easy to trust as a
 * definition.
 */
#include "support/plain_distance.h"

#include <algorithm>

namespace depth_test {

int64_t plainSquaredDistance(const std::vector<uint8_t>& mask, int width, int height, int x,
                             int y) {
  if (!mask[y * width + x]) return 0;
  // Steps to the first pixel outside: the middle of a 5 x 5 field gives 3, so best starts at 9.
  const int64_t toBorder = std::min({x + 1, width - x, y + 1, height - y});
  int64_t best = toBorder * toBorder;
  for (int by = 0; by < height; ++by) {
    for (int bx = 0; bx < width; ++bx) {
      if (mask[by * width + bx]) continue;
      const int64_t dx = bx - x, dy = by - y;
      best = std::min(best, dx * dx + dy * dy);
    }
  }
  return best;
}

}  // namespace depth_test
