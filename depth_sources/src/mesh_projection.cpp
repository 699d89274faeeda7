/*
 * Turns a mesh's vertices into fixed-point picture positions and depth keys, and those keys into
 * nearness. After boxing the used vertices, projectMesh goes over them twice: the first pass
 * centres, rotates and projects while gathering the outline's extent, the second scales and places
 * the outline, which needs the finished extent. Unused vertices keep a zero point and key, so that
 * indices still match the mesh. A NearnessScale is built from the finished projection, whose
 * nearKey and farKey set its range.
 */
#include "mesh_projection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "view_rotation.h"

namespace veldot::depth {

namespace {

// Starts inside out, so the first vertex added sets both corners; until then the corners are
// infinite and no centre can be taken from them.
struct Box {
  Vector3 low{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
              std::numeric_limits<double>::infinity()};
  Vector3 high{-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
               -std::numeric_limits<double>::infinity()};

  void add(const Vector3& v) {
    for (int axis = 0; axis < 3; ++axis) {
      low[axis] = std::min(low[axis], v[axis]);
      high[axis] = std::max(high[axis], v[axis]);
    }
  }
};

// Which vertices the triangles use: stray vertices neither place nor scale the model.
std::vector<bool> usedVertices(const Mesh& mesh) {
  std::vector<bool> used(mesh.vertices.size(), false);
  for (const auto& triangle : mesh.triangles) {
    // Indices are not tested here, which is why the mesh must have passed checkMesh.
    for (uint32_t index : triangle) used[index] = true;
  }
  return used;
}

}  // namespace

ProjectedMesh projectMesh(const Mesh& mesh, const ModelView& view, const std::string& name) {
  const std::vector<bool> used = usedVertices(mesh);
  Box box;
  for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
    if (used[i]) box.add(mesh.vertices[i]);
  }
  const Vector3 centre{(box.low[0] + box.high[0]) / 2, (box.low[1] + box.high[1]) / 2,
                       (box.low[2] + box.high[2]) / 2};
  const Matrix3 rotation = viewRotation(view.rotateX, view.rotateY, view.rotateZ);

  // The camera's distance for perspective: the bounding sphere about the box's centre just fills
  // the viewing cone, so every point is in front of the camera (w >= distance - radius > 0).
  ProjectedMesh projection;
  projection.perspective = view.perspectiveDegrees.has_value();
  double cameraDistance = 0;
  if (projection.perspective) {
    const double radius =
        std::hypot(box.high[0] - box.low[0], box.high[1] - box.low[1], box.high[2] - box.low[2]) /
        2;
    // Dividing by 360 rather than 180 halves the angle on its way to radians. At 60 degrees the
    // sine is 0.5, so the camera stands two radii from the centre.
    cameraDistance = radius / std::sin(*view.perspectiveDegrees * std::numbers::pi / 360);
  }

  // Screen positions before fitting (y up), and their extent.
  const std::size_t count = mesh.vertices.size();
  std::vector<std::array<double, 2>> screen(count);
  projection.keys.assign(count, 0);
  Box extent;
  projection.nearKey = -std::numeric_limits<double>::infinity();
  projection.farKey = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < count; ++i) {
    if (!used[i]) continue;
    const Vector3& v = mesh.vertices[i];
    const Vector3 p =
        applied(rotation, Vector3{v[0] - centre[0], v[1] - centre[1], v[2] - centre[2]});
    double key = p[2];
    screen[i] = {p[0], p[1]};
    if (projection.perspective) {
      const double w = cameraDistance - p[2];
      // No focal length is applied, because the fitting below rescales the outline anyway.
      screen[i] = {p[0] / w, p[1] / w};
      key = 1 / w;
    }
    projection.keys[i] = key;
    projection.nearKey = std::max(projection.nearKey, key);
    projection.farKey = std::min(projection.farKey, key);
    extent.add({screen[i][0], screen[i][1], 0});
  }

  // Scale the outline to the picture less its margin, on the dimension that limits it.
  const int margin = marginFor(view.width, view.height);
  const double roomX = view.width - 2.0 * margin, roomY = view.height - 2.0 * margin;
  const double spanX = extent.high[0] - extent.low[0], spanY = extent.high[1] - extent.low[1];
  double scale = std::numeric_limits<double>::infinity();
  // A dimension without span sets no limit, so a model seen as a line is still fitted along its
  // length. At 1280 x 800 the margin is 40 and the room 1200 x 720; a 2 x 2 outline allows 600 and
  // 360, and 360 wins.
  if (spanX > 0) scale = std::min(scale, roomX / spanX);
  if (spanY > 0) scale = std::min(scale, roomY / spanY);
  if (!std::isfinite(scale) || !(scale > 0)) {
    throw Error(Error::Kind::Input,
                name + ": the model has no extent on the picture from this view");
  }
  const double midX = (extent.low[0] + extent.high[0]) / 2;
  const double midY = (extent.low[1] + extent.high[1]) / 2;
  projection.points.assign(count, FixedPoint{});
  for (std::size_t i = 0; i < count; ++i) {
    if (!used[i]) continue;
    const double x = view.width / 2.0 + (screen[i][0] - midX) * scale;
    // Subtracted because picture rows grow downward while the model's y grows upward.
    const double y = view.height / 2.0 - (screen[i][1] - midY) * scale;
    projection.points[i] = {std::llrint(x * kSubpixel), std::llrint(y * kSubpixel)};
  }
  return projection;
}

NearnessScale::NearnessScale(const ProjectedMesh& projection, uint16_t base)
    : flat_(!(projection.nearKey > projection.farKey)),
      perspective_(projection.perspective),
      farKey_(projection.farKey),
      base_(base) {
  // Returning here avoids dividing by a zero range.
  if (flat_) return;
  if (perspective_) {
    // Keys are turned back into distances so that nearness is linear in distance. Keys 0.5 and
    // 0.25 mean distances 2 and 4, so perDistance_ is 0.5 and a point at distance 3 lies halfway
    // between base and 65535.
    farDistance_ = 1 / projection.farKey;
    perDistance_ = 1 / (farDistance_ - 1 / projection.nearKey);
  } else {
    perDistance_ = 1 / (projection.nearKey - projection.farKey);
  }
}

}  // namespace veldot::depth
