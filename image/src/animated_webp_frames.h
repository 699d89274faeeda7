// The frames of a WebP file, still or animated, each as the viewer sees it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture_types.h"

namespace veldot::image {

// Every frame of the WebP in bytes, composited by libwebp, straight alpha. Throws an input Error,
// whose message begins with name, for a corrupt or truncated file, a canvas with a side above
// kMaxPictureSide, or more pixels in all than maxPixels.
std::vector<Image> animatedWebpFrames(const std::vector<uint8_t>& bytes, const std::string& name,
                                      long long maxPixels);

}  // namespace veldot::image
