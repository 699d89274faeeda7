// The renderers' names, as options spell them.
#pragma once

#include <optional>
#include <string>

#include "veldot_host.h"

namespace veldot::host {

// "doit", "doit2", "rdsgen".
std::string rendererName(Renderer renderer);

// The renderer called name, or nothing when there is none.
std::optional<Renderer> rendererNamed(const std::string& name);

}  // namespace veldot::host
