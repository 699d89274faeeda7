// A row of depth levels as runs of equal level: the host's per-row work (hiding surfaces,
// painting the window) is done once a run instead of once a column, since depth pictures hold
// long runs and oversampling repeats every level K times.
#pragma once

#include <cstdint>
#include <vector>

namespace veldot::host {

struct LevelRun {
  int begin = 0;   // first wide column
  int length = 0;  // wide columns, at least 1
  int16_t level = 0;
  // What the hidden-surface walks found (see findHiddenRuns); 0 and -1 until they run.
  int hiddenFromRight = 0;  // the run's last columns that the right eye cannot see
  int16_t rightHider = -1;  // the level that hides them
  int hiddenFromLeft = 0;   // the run's first columns that the left eye cannot see
  int16_t leftHider = -1;
};

// The runs of equal level of count levels, each repeated factor times (factor >= 1): runs
// holds them in order, begin and length in the repeated row's columns, and nothing else.
void levelRuns(const int16_t* levels, int count, int factor, std::vector<LevelRun>& runs);

}  // namespace veldot::host
