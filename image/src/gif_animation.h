// Animated GIF encoding with giflib: every frame full size, drawn over the one before.
#pragma once

#include <cstdint>
#include <exception>

#include "output_file.h"
#include "picture_types.h"

struct GifFileType;

namespace veldot::image {

class GifAnimation {
 public:
  // Writes the header to out: a width x height screen, looping loopCount times (0: forever).
  GifAnimation(OutputFile& out, int width, int height, int loopCount);
  ~GifAnimation();
  GifAnimation(const GifAnimation&) = delete;
  GifAnimation& operator=(const GifAnimation&) = delete;

  // Appends frame, shown for delay hundredths of a second. Its colours are kept exactly when
  // there are at most 256 of them; returns false when they had to be mapped to a shared
  // palette instead.
  bool add(const Picture& frame, int delay);
  // Writes the trailer.
  void finish();

  // Where giflib's output callback writes, and what went wrong there.
  struct Sink {
    OutputFile* out;
    std::exception_ptr failure;
  };

 private:
  Sink sink_;
  GifFileType* gif_ = nullptr;
  int width_;
  int height_;
};

}  // namespace veldot::image
