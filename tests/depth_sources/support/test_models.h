// Models the tests make themselves, and the same mesh written in each file format the library
// reads, by plain writers that follow each format's published layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "veldot_depth_sources.h"

namespace depth_test {

using veldot::depth::Mesh;

// The cube [-1, 1]^3, two triangles a face, wound outward.
Mesh cube();
// A tetrahedron with vertices (0, 0, 1), (1, 0, -1), (-1, 1, -1), (-1, -1, -1).
Mesh tetrahedron();
// The unit sphere at the origin as a latitude-longitude mesh with vertices on it: poles on the y
// axis, longitude 0 at +z, bands latitude bands and 2 * bands longitude segments.
Mesh sphere(int bands);

enum class Format { Obj, BinaryStl, AsciiStl, Ply, Off, Gltf, Glb };

struct Written {
  std::vector<uint8_t> bytes;
  std::string name;  // with the format's usual extension
};

Written write(const Mesh& mesh, Format format, const std::string& stem = "model");
std::string formatName(Format format);

std::vector<uint8_t> bytesOf(const std::string& text);
std::string base64(const std::vector<uint8_t>& bytes);

// A glTF 2.0 document of mesh whose buffer is the given uri (for a data: URI, pass it whole).
std::string gltfWithBufferUri(const Mesh& mesh, const std::string& uri, int byteLength);
// A glTF 2.0 scene of one embedded mesh drawn by one root node for each offset, each translated
// that far along x.
std::string gltfInstances(const Mesh& mesh, const std::vector<double>& offsets);
// The mesh's float positions then its uint32 indices: the binary buffer the glTF writers share.
std::vector<uint8_t> gltfBuffer(const Mesh& mesh);

}  // namespace depth_test
