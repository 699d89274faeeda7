// The picture size both sources accept, checked before anything of that size is allocated.
#pragma once

#include <string>

namespace veldot::depth {

// Throws a usage Error naming subject when width x height is not a picture this library makes:
// a side below 1 or above kMaxSide, or more than kMaxPixels pixels.
void checkPictureSize(const std::string& subject, int width, int height);

}  // namespace veldot::depth
