#include "frame_progress.h"

#include <unistd.h>

#include <cstdio>

namespace veldot::cli {

FrameProgress::FrameProgress(int count)
    : count_(count),
      shown_(::isatty(STDERR_FILENO) == 1),
      start_(std::chrono::steady_clock::now()) {}

void FrameProgress::update(int done) {
  if (!shown_) return;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  const double rate = seconds > 0 ? done / seconds : 0;
  if (rate <= 0) {
    std::fprintf(stderr, "\rframe %d of %d", done, count_);
    return;
  }
  const auto left = static_cast<long>((count_ - done) / rate + 0.5);
  // Padded, so that a shorter line overwrites all of a longer one.
  std::fprintf(stderr, "\rframe %d of %d, %.1f frames/s, %ld:%02ld left   ", done, count_, rate,
               left / 60, left % 60);
}

void FrameProgress::finish() {
  if (shown_) std::fprintf(stderr, "\n");
}

}  // namespace veldot::cli
