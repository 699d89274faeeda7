// Dots larger than a pixel: the stereogram is rendered with one pixel a dot, and every pixel is
// copied into a block of factor x factor, so that separations, and depth, are whole dots and no
// pixel of the finished picture blends two dots that were not blended already.
#include <algorithm>

#include "veldot_host.h"

namespace veldot::host {

void EnlargedRows::begin(int width, int height) {
  width_ = width;
  block_.assign(static_cast<std::size_t>(width) * factor_ * factor_, 0);
  out_.begin(width * factor_, height * factor_);
}

void EnlargedRows::write(const uint32_t* rows, int count) {
  const std::size_t wide = static_cast<std::size_t>(width_) * factor_;
  for (int y = 0; y < count; ++y) {
    const uint32_t* row = rows + static_cast<std::size_t>(y) * width_;
    uint32_t* out = block_.data();
    for (int x = 0; x < width_; ++x) out = std::fill_n(out, factor_, row[x]);
    for (int copy = 1; copy < factor_; ++copy) {
      std::copy_n(block_.data(), wide, block_.data() + copy * wide);
    }
    out_.write(block_.data(), factor_);
  }
}

}  // namespace veldot::host
