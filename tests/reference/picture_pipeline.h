// Earlier versions of the pipeline's picture code (the depth-level cut, the oversampled
// stereogram, the column filters), kept as they were so that the golden tests pin the present,
// faster code to the same results byte for byte. They are regression pins, not independent
// derivations: tests/host/ holds the same code to its definitions and to round trips.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render_settings.h"
#include "stereogram.h"
#include "veldot_host.h"

namespace reference {

uint32_t nearnessOf(const veldot::host::Rgba16& pixel, bool invert);
std::vector<int16_t> depthLevels(const veldot::host::Image& depth, int levelCount, bool invert);
veldot::host::Picture widenColumns(const veldot::host::Picture& picture, int factor);
veldot::host::Picture narrowColumns(const veldot::host::Picture& picture, int factor);
veldot::host::Picture renderStereogram(const veldot::host::Image& depth,
                                       const veldot::host::RenderSettings& settings,
                                       const veldot::host::KeyStrip& key, bool invert,
                                       int oversample);

}  // namespace reference
