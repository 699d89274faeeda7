// The checks on a mesh before it is drawn: each failure is an input Error naming name.
#pragma once

#include <string>

#include "veldot_depth_sources.h"

namespace veldot::depth {

// At least one triangle and at most kMaxTriangles, every index naming a vertex, every vertex
// finite.
void checkMesh(const Mesh& mesh, const std::string& name);

}  // namespace veldot::depth
