// OFF models read by this library itself: Assimp 5.2's OFF reader trusts the indices and counts
// a file gives and reads out of bounds on malformed ones. The format is small enough to read
// strictly: the keyword ([ST][C][N]OFF), the vertex and face counts, one vertex a line (x y z,
// anything after ignored: normals, colours, texture coordinates), one face a line (n, then n
// vertex indices, then an optional colour). Faces of more than three vertices are split into fans
// from their first vertex, which is right for the convex faces OFF files hold; faces of fewer are
// left out. Comments run from # to the end of a line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "veldot_depth_sources.h"

namespace veldot::depth {

// Throws an input Error naming name for a file that is not such an OFF model, or declares more
// than the limits allow.
Mesh readOff(const std::vector<uint8_t>& bytes, const std::string& name);

}  // namespace veldot::depth
