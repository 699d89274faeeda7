// The in-memory ends of the pipeline's row streams.
#include <algorithm>
#include <stdexcept>

#include "veldot_host.h"

namespace veldot::host {

// Takes all rows in a single read, so rows must not have been read from before.
Image wholeImage(DepthRows& rows) {
  Image image(rows.width(), rows.height());
  rows.read(image.pixels.data(), image.height);
  return image;
}

// Rows with no compact form are never read in it (compactRowBytes() is 0).
void DepthRows::readCompact(uint8_t*, int) {
  // A source that reports a compact row size has to override both this and widenCompact; the throw
  // exposes one that does not.
  throw std::logic_error("rows read compact that have no compact form");
}

void DepthRows::widenCompact(const uint8_t*, int, Rgba16*) const {
  throw std::logic_error("rows widened that have no compact form");
}

// Continues where the previous call stopped. Nothing here limits count, so the caller must not ask
// for more rows than remain.
void ImageRows::read(Rgba16* rows, int count) {
  const auto first = image_.pixels.begin() + static_cast<std::ptrdiff_t>(next_) * image_.width;
  std::copy(first, first + static_cast<std::ptrdiff_t>(count) * image_.width, rows);
  next_ += count;
}

// Must come before the first write: it sizes the picture and sends writing back to the top,
// dropping any earlier picture.
void PictureCollector::begin(int width, int height) {
  picture_ = Picture(width, height);
  filled_ = 0;
}

void PictureCollector::write(const uint32_t* rows, int count) {
  const std::size_t size = static_cast<std::size_t>(count) * picture_.width;
  std::copy(rows, rows + size, picture_.pixels.begin() + static_cast<std::ptrdiff_t>(filled_));
  // Counted in pixels, not rows: after two writes of 8 rows at width 640 it is 10240.
  filled_ += size;
}

}  // namespace veldot::host
