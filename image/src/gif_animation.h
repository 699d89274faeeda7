// Animated GIF with giflib. Frames are encoded on their own (in any process, in any order) and
// joined in order into one file: every frame full size, with a palette of its own.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "output_file.h"
#include "picture_types.h"

struct GifFileType;

namespace veldot::image {

struct GifFrame {
  std::vector<uint8_t> bytes;  // the frame's blocks: its delay, descriptor, palette and pixels
  bool exact = true;           // false: more than 256 colours, mapped to a shared palette
};

// frame as a GIF frame shown for delay hundredths of a second; its colours are kept exactly
// when there are at most 256 of them.
GifFrame encodeGifFrame(const Picture& frame, int delay);

class GifAnimation {
 public:
  // Writes the header to out: a width x height screen, looping loopCount times (0: forever), and
  // comment, when not empty, in a comment extension.
  GifAnimation(OutputFile& out, int width, int height, int loopCount,
               const std::string& comment = {});
  ~GifAnimation();
  GifAnimation(const GifAnimation&) = delete;
  GifAnimation& operator=(const GifAnimation&) = delete;

  // Appends a frame encodeGifFrame made for a picture of this size.
  void add(const std::vector<uint8_t>& frame);
  // Writes the trailer.
  void finish();

  // Where giflib's output callback writes, and what went wrong there.
  struct Sink {
    OutputFile* out;
    std::vector<uint8_t>* bytes;
    std::exception_ptr failure;
  };

 private:
  Sink sink_;
  GifFileType* gif_ = nullptr;
};

}  // namespace veldot::image
