#include "picture_size.h"

#include "input_failure.h"
#include "picture_types.h"

namespace veldot::image {

void checkPictureSize(const std::string& name, int64_t width, int64_t height, uint64_t maxPixels) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  if (width <= 0 || height <= 0)
    failInputOutput(name + ": the picture has no pixels (" + size + ")");
  if (width > kMaxPictureSide || height > kMaxPictureSide) {
    failInputOutput(name + ": the picture is " + size + " pixels; veldot takes sides up to " +
                    std::to_string(kMaxPictureSide));
  }
  if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > maxPixels) {
    failInputOutput(name + ": the picture is " + size + " pixels; this reader takes at most " +
                    std::to_string(maxPixels));
  }
}

}  // namespace veldot::image
