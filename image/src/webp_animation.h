// Animated WebP with libwebp. Frames are encoded on their own as lossless WebP pictures (in any
// process, in any order) and muxed in order into one animation of full frames.
#pragma once

#include <cstdint>
#include <vector>

#include "output_file.h"
#include "picture_types.h"

struct WebPMux;

namespace veldot::image {

// frame as a lossless WebP picture, its pixels kept exactly.
std::vector<uint8_t> encodeWebpFrame(const Picture& frame);

class WebpAnimation {
 public:
  // A width x height animation looping loopCount times (0: forever), written to out on finish,
  // with exif as its EXIF chunk when not empty.
  WebpAnimation(OutputFile& out, int width, int height, int loopCount,
                std::vector<uint8_t> exif = {});
  ~WebpAnimation();
  WebpAnimation(const WebpAnimation&) = delete;
  WebpAnimation& operator=(const WebpAnimation&) = delete;

  // Appends a frame encodeWebpFrame made, shown for durationMs milliseconds.
  void add(const std::vector<uint8_t>& frame, int durationMs);
  // Assembles the file and writes it out.
  void finish();

 private:
  OutputFile& out_;
  WebPMux* mux_;
  int width_;
  int height_;
  int loopCount_;
  std::vector<uint8_t> exif_;
};

}  // namespace veldot::image
