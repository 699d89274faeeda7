// The frames of an animated GIF, each as the viewer sees it: drawn over what the frames before
// it left, as their disposal says.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture_types.h"

namespace veldot::image {

// Every frame of the GIF in bytes, composited, opaque where drawn (transparent pixels of the
// first frame are the background: transparent, so far). Throws an input Error, whose message
// begins with name, for a corrupt or truncated file, a screen or a frame with a side of 0 or
// above kMaxPictureSide, or more pixels in all than maxPixels (the frames' screens, or their
// own pictures, which may be larger), before any frame is decoded.
std::vector<Image> animatedGifFrames(const std::vector<uint8_t>& bytes, const std::string& name,
                                     long long maxPixels);

}  // namespace veldot::image
