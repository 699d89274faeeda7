// Float samples (TIFF, PFM, EXR) turned into the 16-bit nearness the pipeline renders: float
// pictures are depth maps in the units of whatever made them, so they are mapped by a range, which
// the reader finds in the picture unless the user gives one.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "picture_types.h"
#include "veldot_image.h"

namespace veldot::image {

// The range of samples that are distances (a depth pass): the smallest finite sample nearest,
// the largest the far plane.
DepthRange distanceRangeOf(const std::vector<float>& samples);

// image's pixels from samples, channels (1 grey or 3 RGB) per pixel, row-major. Each channel is
// mapped through range (see DepthRange), or through the picture's own finite range, largest
// nearest, when there is none; a picture of one finite value is all far plane. A pixel with a
// NaN or infinite sample is transparent black, so always far.
void floatSamplesToImage(const std::vector<float>& samples, int channels,
                         const std::optional<DepthRange>& range, Image& image);

}  // namespace veldot::image
