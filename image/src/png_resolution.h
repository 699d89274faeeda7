// A PNG's resolution: a pHYs chunk right after the header, in pixels per metre, so that a print
// dialog sizes the picture as it was made.
#pragma once

#include <cstddef>
#include <cstdint>

#include "png_writer.h"

namespace veldot::image {

// Passes a PNG file's bytes on to sink, with a pHYs chunk of dotsPerInch after its header chunk.
class ResolutionPngSink final : public PngByteSink {
 public:
  ResolutionPngSink(PngByteSink& sink, double dotsPerInch)
      : sink_(sink), dotsPerInch_(dotsPerInch) {}
  void write(const uint8_t* bytes, std::size_t count) override;

 private:
  PngByteSink& sink_;
  double dotsPerInch_;
  std::size_t passed_ = 0;  // bytes passed on, the chunk's not counted
};

}  // namespace veldot::image
