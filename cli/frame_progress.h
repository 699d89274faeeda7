// The progress line of a long animation on a terminal: frames done, frames a second, time left.
#pragma once

#include <chrono>

namespace veldot::cli {

class FrameProgress {
 public:
  // Shows nothing unless standard error is a terminal.
  explicit FrameProgress(int count);
  // done frames of the count are finished.
  void update(int done);
  // Ends the line.
  void finish();

 private:
  int count_;
  bool shown_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace veldot::cli
