/*
 * Refuses sides of zero or less itself and leaves the upper limit to checkPictureSides.
 */
#include "picture_size.h"

#include "input_failure.h"
#include "picture_decoder.h"

namespace veldot::image {

void checkPictureSize(const std::string& name, int64_t width, int64_t height) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  if (width <= 0 || height <= 0)
    failInputOutput(name + ": the picture has no pixels (" + size + ")");
  // Both sides are positive by now, so the casts keep their values.
  checkPictureSides(name, static_cast<uint64_t>(width), static_cast<uint64_t>(height));
}

}  // namespace veldot::image
