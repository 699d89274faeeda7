// A mesh as the camera of a ModelView sees it: each vertex's position on the picture in fixed
// point, and a depth key that is affine in screen space across every triangle, greater nearer.
#pragma once

#include <string>
#include <vector>

#include "triangle_raster.h"
#include "veldot_depth_sources.h"

namespace veldot::depth {

struct ProjectedMesh {
  std::vector<FixedPoint> points;  // one per vertex of the mesh
  // Orthographic: the rotated z. Perspective: 1 / w, w the distance from the camera plane, which
  // interpolates affinely on screen where w itself does not.
  std::vector<double> keys;
  double nearKey = 0;  // over the vertices the triangles use
  double farKey = 0;
  bool perspective = false;
};

// Rotates, projects and fits mesh (checked: indices in range, vertices finite, at least one
// triangle) to view (checked). Throws an input Error naming name when the model has no extent on
// the picture from this view.
ProjectedMesh projectMesh(const Mesh& mesh, const ModelView& view, const std::string& name);

// The nearness of a depth key of projection: base at farKey, 65535 at nearKey, linear in the
// distance from the camera plane, rounded.
uint16_t nearnessOfKey(const ProjectedMesh& projection, double key, uint16_t base);

}  // namespace veldot::depth
