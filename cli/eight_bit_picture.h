// A decoded picture cut to the 8-bit colours of the platform's windows.
#pragma once

#include "image.h"
#include "picture.h"

namespace veldot::cli {

// Each channel's high byte, alpha dropped; the high byte of every pixel is 0.
Picture eightBitPicture(const Image& image);

}  // namespace veldot::cli
