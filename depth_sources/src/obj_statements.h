// OBJ statements Assimp handles badly: its OBJ reader looks up every material and object it has
// seen at each usemtl, o and g, so their count makes its time quadratic, and it keeps tens of
// kilobytes for each (100 thousand usemtl lines of a 2 MB file: 3.5 GB and 20 s).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace veldot::depth {

// The most usemtl, o and g statements, together, an OBJ file may hold: far more than models
// drawn as one depth map use (a few hundred parts and materials), little enough that Assimp reads
// them in well under a second and some 400 MB.
inline constexpr int kMaxObjGroupings = 10000;

// Throws an input Error naming name when the OBJ text in bytes holds more than
// kMaxObjGroupings usemtl, o and g statements; a single pass over the lines, before Assimp.
void checkObjStatements(const std::vector<uint8_t>& bytes, const std::string& name);

}  // namespace veldot::depth
