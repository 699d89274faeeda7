/*
 * Holds a requested picture size to the library's limits and derives a margin from it.
 */
#include "picture_size.h"

#include <algorithm>
#include <cmath>

#include "veldot_depth_sources.h"

namespace veldot::depth {

void checkPictureSize(const std::string& subject, int width, int height) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
    throw Error(Error::Kind::Usage, subject + ": picture size " + size + " is outside 1 to " +
                                        std::to_string(kMaxSide) + " on a side");
  }
  // The sides are multiplied as long long, since their product could be too large for an int.
  if (static_cast<long long>(width) * height > kMaxPixels) {
    throw Error(Error::Kind::Usage, subject + ": picture size " + size + " is more than " +
                                        std::to_string(kMaxPixels) + " pixels");
  }
}

// A twentieth of the shorter side, halves rounded up: 1920 x 1080 gives 54, 50 x 80 gives 3, and a
// side under 10 gives 0.
int marginFor(int width, int height) {
  return static_cast<int>(std::lround(std::min(width, height) / 20.0));
}

}  // namespace veldot::depth
