// A row of depth levels as runs of equal level: the host's per-row work (hiding surfaces,
// painting the window) is done once a run instead of once a column, since depth pictures hold
// long runs and oversampling repeats every level K times.
#pragma once

#include <cstdint>
#include <vector>

#include "veldot_host.h"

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

// Finds the runs of one row after another, its buffers kept from row to row.
class LevelRunFinder {
 public:
  // The runs of equal level of count levels, each repeated factor times (factor >= 1), in
  // order, begin and length in the repeated row's columns; valid until the next call.
  std::vector<LevelRun>& find(const int16_t* levels, int count, int factor);
  // The same for the levels depthLevelsOf gives count depth pixels, without the levels
  // themselves: each run of one pixel value is worked out once.
  std::vector<LevelRun>& find(const Rgba16* pixels, int count, int levelCount, bool invert,
                              int factor);

 private:
  std::vector<int> starts_;
  std::vector<LevelRun> runs_;
};

// The same into runs, for a row on its own.
void levelRuns(const int16_t* levels, int count, int factor, std::vector<LevelRun>& runs);

}  // namespace veldot::host
