// A model file's bytes read by Assimp into one mesh: every mesh of the scene, each instance with
// its node transforms applied, polygons split into triangles, points and lines left out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "veldot_depth_sources.h"

namespace veldot::depth {

// Throws an input Error naming name for a file that is empty, over kMaxModelBytes, of no format
// this library reads, that Assimp cannot read, that needs another file, or whose scene holds no
// triangles or more than kMaxTriangles (counted before any are copied).
Mesh importModel(const std::vector<uint8_t>& bytes, const std::string& name);

}  // namespace veldot::depth
