// A key strip of random dots drawn by the host from a seed of its choosing, for animations whose
// frames each want dots of their own: the library's random strip is the same on every call.
#pragma once

#include <cstdint>
#include <vector>

#include "veldot_host.h"

namespace veldot::host {

// stripWidth x height dots, each picked from dots (1 or more colours) with equal chances, the
// same for the same arguments on every machine.
Picture seededStrip(const std::vector<uint32_t>& dots, int stripWidth, int height, uint64_t seed);

}  // namespace veldot::host
