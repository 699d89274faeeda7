#include "level_runs.h"

namespace veldot::host {

void levelRuns(const int16_t* levels, int count, int factor, std::vector<LevelRun>& runs) {
  runs.clear();
  int x = 0;
  while (x < count) {
    const int16_t level = levels[x];
    const int begin = x;
    while (x < count && levels[x] == level) ++x;
    runs.push_back(LevelRun{begin * factor, (x - begin) * factor, level});
  }
}

}  // namespace veldot::host
