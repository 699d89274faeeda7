#include "png_stream.h"

#include <algorithm>

namespace veldot::image {

namespace {

class SpillRows final : public PngRowSource {
 public:
  explicit SpillRows(RowSpill& spill) : spill_(spill) {}
  const uint32_t* nextRow() override { return spill_.nextRow(); }

 private:
  RowSpill& spill_;
};

}  // namespace

PngStream::PngStream(std::size_t memoryLimit, const PngWriteOptions& options)
    : memoryLimit_(memoryLimit), options_(options) {}

void PngStream::begin(int width, int height) {
  width_ = width;
  height_ = height;
  received_ = 0;
  colours_ = PngColours();
  const std::size_t bytes = static_cast<std::size_t>(width) * height * sizeof(uint32_t);
  if (bytes <= memoryLimit_) {
    kept_ = Picture(width, height);
    spill_.reset();
  } else {
    kept_ = Picture();
    spill_ = std::make_unique<RowSpill>(width);
    trial_ = Picture(width, pngTrialRows(height).count);
  }
}

void PngStream::write(const uint32_t* rows, int count) {
  const auto width = static_cast<std::size_t>(width_);
  if (spill_ == nullptr) {
    std::copy(rows, rows + count * width, kept_.pixels.begin() + received_ * width);
  } else {
    colours_.add(rows, static_cast<std::size_t>(count) * width);
    spill_->write(rows, count);
    const TrialRows trial = pngTrialRows(height_);
    const int from = std::max(received_, trial.first);
    const int to = std::min(received_ + count, trial.first + trial.count);
    for (int y = from; y < to; ++y) {
      const uint32_t* row = rows + static_cast<std::size_t>(y - received_) * width;
      std::copy(row, row + width, trial_.pixels.begin() + (y - trial.first) * width);
    }
  }
  received_ += count;
}

void PngStream::finish(PngByteSink& sink) {
  if (spill_ == nullptr) {
    const PngEncoding encoding = choosePngEncoding(kept_, options_);
    PngPictureRows rows(kept_);
    encodePngRows(width_, height_, encoding, rows, sink);
    return;
  }
  const PngEncoding encoding = choosePngEncoding(choosePngLayout(colours_), trial_, options_);
  trial_ = Picture();
  SpillRows rows(*spill_);
  encodePngRows(width_, height_, encoding, rows, sink);
}

}  // namespace veldot::image
