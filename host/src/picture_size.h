// The sizes of pictures the commands read and write, checked from a header before any pixel is
// decoded.
#pragma once

#include <optional>
#include <string>

namespace veldot::host {

// Throws an input Error when a stereogram height rows high with guide dots above it for a strip
// stripWidth wide would be higher than the pictures veldot reads back.
void checkGuideDotsFit(const std::string& subject, int height, int stripWidth);

}  // namespace veldot::host
