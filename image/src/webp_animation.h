// Animated WebP encoding with libwebp's animation encoder, lossless.
#pragma once

#include "output_file.h"
#include "picture_types.h"

struct WebPAnimEncoder;

namespace veldot::image {

class WebpAnimation {
 public:
  // A width x height animation looping loopCount times (0: forever), written to out on finish.
  WebpAnimation(OutputFile& out, int width, int height, int loopCount);
  ~WebpAnimation();
  WebpAnimation(const WebpAnimation&) = delete;
  WebpAnimation& operator=(const WebpAnimation&) = delete;

  // Appends frame, shown for durationMs milliseconds; its pixels are kept exactly.
  void add(const Picture& frame, int durationMs);
  // Assembles the file and writes it out.
  void finish();

 private:
  OutputFile& out_;
  WebPAnimEncoder* encoder_;
  int width_;
  int height_;
  int timestamp_ = 0;
};

}  // namespace veldot::image
