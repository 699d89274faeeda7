// The pipeline's picture types, which every codec reads into or writes from.
#pragma once

#include "veldot_host.h"

namespace veldot::image {

using host::blueOf;
using host::greenOf;
using host::Image;
using host::kMaxPictureSide;
using host::Picture;
using host::redOf;
using host::rgb;
using host::Rgba16;

}  // namespace veldot::image
