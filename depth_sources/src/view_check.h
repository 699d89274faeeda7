// The checks on a ModelView before any work: each failure is a usage Error naming subject.
#pragma once

#include <string>

#include "veldot_depth_sources.h"

namespace veldot::depth {

inline constexpr double kMinPerspectiveDegrees = 1;
inline constexpr double kMaxPerspectiveDegrees = 170;

// The picture size, finite rotations, and a perspective angle of 1 to 170 degrees.
void checkModelView(const std::string& subject, const ModelView& view);

}  // namespace veldot::depth
