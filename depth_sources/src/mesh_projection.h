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

// The nearness of a depth key of a projection: base at its farKey, 65535 at its nearKey, linear
// in the distance from the camera plane, rounded (halves up).
class NearnessScale {
 public:
  NearnessScale(const ProjectedMesh& projection, uint16_t base);

  uint16_t operator()(double key) const {
    double t = 1;
    if (flat_) {
      t = 1;
    } else if (perspective_) {
      t = (farDistance_ - 1 / key) * perDistance_;
    } else {
      t = (key - farKey_) * perDistance_;
    }
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return static_cast<uint16_t>(base_ + t * (65535.0 - base_) + 0.5);
  }

 private:
  bool flat_ = false;  // nearest and farthest the same: the whole model at 65535
  bool perspective_ = false;
  double farKey_ = 0;
  double farDistance_ = 0;  // perspective: 1 / farKey
  double perDistance_ = 0;  // 1 / (near - far), in keys or in distances
  double base_ = 0;
};

}  // namespace veldot::depth
