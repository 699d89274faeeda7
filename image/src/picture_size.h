// The size check every decoder makes from its header, before it allocates the picture.
#pragma once

#include <cstdint>
#include <string>

namespace veldot::image {

// Throws an input Error, whose message begins with name, unless width and height are 1 to
// kMaxPictureSide.
void checkPictureSize(const std::string& name, int64_t width, int64_t height);

}  // namespace veldot::image
