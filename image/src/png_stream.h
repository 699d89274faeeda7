// A picture's rows taken as they come and encoded once the last has come, byte for byte as
// encodePng encodes the whole picture. The layout depends on every colour, so rows are kept
// until then: in memory while the picture is small, else in a temporary file (see RowSpill),
// the colours and the trial band of rows gathered on the way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "picture_types.h"
#include "png_layout.h"
#include "png_writer.h"
#include "row_spill.h"

namespace veldot::image {

class PngStream {
 public:
  // The most bytes of pixels (4 a pixel) kept in memory; bigger pictures go to a temporary file.
  static constexpr std::size_t kDefaultMemoryLimit = std::size_t{64} << 20;

  explicit PngStream(std::size_t memoryLimit = kDefaultMemoryLimit,
                     const PngWriteOptions& options = {});

  // The picture's size, once, before any row.
  void begin(int width, int height);
  // The next count rows of width pixels.
  void write(const uint32_t* rows, int count);
  // Encodes the picture into sink, every row having been written. Throws std::bad_alloc when
  // memory runs out, an input Error when the temporary file fails, and whatever sink throws.
  void finish(PngByteSink& sink);

  // Whether the rows went to a temporary file.
  bool spilled() const { return spill_ != nullptr; }

 private:
  std::size_t memoryLimit_;
  PngWriteOptions options_;
  int width_ = 0;
  int height_ = 0;
  int received_ = 0;
  Picture kept_;                     // every row, while they are kept in memory
  std::unique_ptr<RowSpill> spill_;  // else every row, in a file
  PngColours colours_;               // the colours met, when spilled
  Picture trial_;                    // the rows of the filters' trial, when spilled
};

}  // namespace veldot::image
