/*
 * Stops at the first fault in a mesh, so that later steps can look up vertices by triangle index
 * without tests of their own.
 */
#include "mesh_check.h"

#include <cmath>

namespace veldot::depth {

void checkMesh(const Mesh& mesh, const std::string& name) {
  if (mesh.triangles.empty()) {
    throw Error(Error::Kind::Input, name + ": the model has no triangles");
  }
  if (mesh.triangles.size() > kMaxTriangles) {
    throw Error(Error::Kind::Input,
                name + ": the model has more than " + std::to_string(kMaxTriangles) + " triangles");
  }
  // Vertices that no triangle uses are checked as well. Positions in messages count from 1.
  for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
    for (double coordinate : mesh.vertices[i]) {
      if (!std::isfinite(coordinate)) {
        throw Error(Error::Kind::Input, name + ": vertex " + std::to_string(i + 1) +
                                            " has a coordinate that is not a "
                                            "finite number");
      }
    }
  }
  for (std::size_t i = 0; i < mesh.triangles.size(); ++i) {
    for (uint32_t index : mesh.triangles[i]) {
      // The index is unsigned, so one comparison covers the range: index 8 in a mesh of 8 vertices
      // is reported as vertex 9 of 8.
      if (index >= mesh.vertices.size()) {
        throw Error(Error::Kind::Input, name + ": triangle " + std::to_string(i + 1) +
                                            " names vertex " + std::to_string(index + 1) + " of " +
                                            std::to_string(mesh.vertices.size()));
      }
    }
  }
}

}  // namespace veldot::depth
