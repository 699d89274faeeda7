// Drawing a mesh into a depth map: a z-buffer of depth keys, nearest wins, then each covered
// pixel's key turned into its nearness.
#include <limits>

#include "mesh_check.h"
#include "mesh_projection.h"
#include "triangle_raster.h"
#include "veldot_depth_sources.h"
#include "view_check.h"

namespace veldot::depth {

DepthMap depthFromMesh(const Mesh& mesh, const std::string& name, const ModelView& view) {
  checkModelView(name, view);
  checkMesh(mesh, name);
  const ProjectedMesh projection = projectMesh(mesh, view, name);

  const int width = view.width;
  const std::size_t pixels = static_cast<std::size_t>(width) * view.height;
  constexpr double kNothing = -std::numeric_limits<double>::infinity();
  std::vector<double> nearest(pixels, kNothing);
  const FixedPoint* points = projection.points.data();
  const double* keys = projection.keys.data();
  for (const auto& triangle : mesh.triangles) {
    const double key0 = keys[triangle[0]], key1 = keys[triangle[1]], key2 = keys[triangle[2]];
    rasteriseTriangle(
        points[triangle[0]], points[triangle[1]], points[triangle[2]], width, view.height,
        [&](int x, int y, int64_t w0, int64_t w1, int64_t w2, int64_t area) {
          const double key = (static_cast<double>(w0) * key0 + static_cast<double>(w1) * key1 +
                              static_cast<double>(w2) * key2) /
                             static_cast<double>(area);
          double& stored = nearest[static_cast<std::size_t>(y) * width + x];
          if (key > stored) stored = key;
        });
  }

  DepthMap map{view.width, view.height, std::vector<uint16_t>(pixels, 0)};
  bool drawn = false;
  for (std::size_t i = 0; i < pixels; ++i) {
    if (nearest[i] == kNothing) continue;
    map.nearness[i] = nearnessOfKey(projection, nearest[i], view.base);
    drawn = true;
  }
  if (!drawn) {
    throw Error(Error::Kind::Input, name + ": the model covers no pixel of the picture");
  }
  return map;
}

}  // namespace veldot::depth
