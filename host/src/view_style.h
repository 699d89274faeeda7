// How the viewer's eyes meet a stereogram: behind it (wall-eyed) or in front of it (cross-eyed).
#pragma once

#include <optional>
#include <string>

#include "veldot_host.h"

namespace veldot::host {

// A stereogram made for one way of viewing shows its depth inside out when viewed the other
// way: wall-eyed, the eyes diverge and pairs drawn closer together look nearer; cross-eyed, the
// eyes cross and pairs drawn further apart look nearer. A cross-eyed stereogram is therefore
// the wall-eyed one of the inverted depth.

// "wall", "cross".
std::string viewStyleName(ViewStyle view);

// The view called name, or nothing when there is none.
std::optional<ViewStyle> viewStyleNamed(const std::string& name);

}  // namespace veldot::host
