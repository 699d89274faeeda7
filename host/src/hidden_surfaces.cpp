#include "hidden_surfaces.h"

#include <algorithm>
#include <vector>

namespace veldot::host {

void hideOccludedLevels(int16_t* levels, int count, int16_t hiddenLevel) {
  // reach: the highest level of a column t away, less 2t, over every t >= 1 on one side; the
  // point is hidden from that side's eye when reach is above its level. Walking outwards every
  // column already passed drops two levels a step, so one running value per side does.
  constexpr int kNothing = -(1 << 20);
  std::vector<bool> hidden(static_cast<std::size_t>(count), false);
  int reach = kNothing;
  for (int x = 0; x < count; ++x) {
    if (reach >= levels[x]) hidden[static_cast<std::size_t>(x)] = true;
    reach = std::max(reach, static_cast<int>(levels[x])) - 2;
  }
  reach = kNothing;
  for (int x = count - 1; x >= 0; --x) {
    if (reach >= levels[x]) hidden[static_cast<std::size_t>(x)] = true;
    reach = std::max(reach, static_cast<int>(levels[x])) - 2;
  }
  for (int x = 0; x < count; ++x) {
    if (hidden[static_cast<std::size_t>(x)]) levels[x] = hiddenLevel;
  }
}

}  // namespace veldot::host
