// Drawing a mesh into a depth map: a z-buffer of depth keys, nearest wins, then each covered
// pixel's key turned into its nearness. Large pictures are drawn in bands of rows on several
// threads, each band by every triangle in the mesh's order, so the result does not depend on
// how many threads there were.
#include <algorithm>
#include <limits>
#include <thread>

#include "mesh_check.h"
#include "mesh_projection.h"
#include "triangle_raster.h"
#include "veldot_depth_sources.h"
#include "view_check.h"

namespace veldot::depth {

namespace {

constexpr double kNothing = -std::numeric_limits<double>::infinity();
// Below this many rows a band is not worth a thread of its own.
constexpr int kMinBandRows = 64;
constexpr unsigned kMaxThreads = 8;

// Rows rowBegin..rowEnd-1 of map drawn; returns whether any pixel of them was covered.
bool drawBand(const Mesh& mesh, const ProjectedMesh& projection, uint16_t base, int rowBegin,
              int rowEnd, std::vector<double>& nearest, DepthMap& map) {
  const int width = map.width;
  const FixedPoint* points = projection.points.data();
  const double* keys = projection.keys.data();
  double* zbuffer = nearest.data();
  for (const auto& triangle : mesh.triangles) {
    const double key0 = keys[triangle[0]], key1 = keys[triangle[1]], key2 = keys[triangle[2]];
    rasteriseTriangle(
        points[triangle[0]], points[triangle[1]], points[triangle[2]], width, rowBegin, rowEnd,
        [&](int x, int y, int64_t w0, int64_t w1, int64_t w2, int64_t area) {
          const double key = (static_cast<double>(w0) * key0 + static_cast<double>(w1) * key1 +
                              static_cast<double>(w2) * key2) /
                             static_cast<double>(area);
          double& stored = zbuffer[static_cast<std::size_t>(y) * width + x];
          if (key > stored) stored = key;
        });
  }
  const NearnessScale scale(projection, base);
  bool drawn = false;
  const std::size_t end = static_cast<std::size_t>(rowEnd) * width;
  for (std::size_t i = static_cast<std::size_t>(rowBegin) * width; i < end; ++i) {
    if (zbuffer[i] == kNothing) continue;
    map.nearness[i] = scale(zbuffer[i]);
    drawn = true;
  }
  return drawn;
}

}  // namespace

DepthMap depthFromMesh(const Mesh& mesh, const std::string& name, const ModelView& view) {
  checkModelView(name, view);
  checkMesh(mesh, name);
  const ProjectedMesh projection = projectMesh(mesh, view, name);

  const std::size_t pixels = static_cast<std::size_t>(view.width) * view.height;
  std::vector<double> nearest(pixels, kNothing);
  DepthMap map{view.width, view.height, std::vector<uint16_t>(pixels, 0)};

  const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  const int bands = static_cast<int>(std::clamp<unsigned>(
      static_cast<unsigned>(view.height / kMinBandRows), 1, std::min(hardware, kMaxThreads)));
  std::vector<char> drawn(static_cast<std::size_t>(bands), 0);
  auto band = [&](int index) {
    const int rowBegin = static_cast<int>(static_cast<int64_t>(view.height) * index / bands);
    const int rowEnd = static_cast<int>(static_cast<int64_t>(view.height) * (index + 1) / bands);
    drawn[index] = drawBand(mesh, projection, view.base, rowBegin, rowEnd, nearest, map);
  };
#ifdef __EMSCRIPTEN__
  // The studio's WebAssembly build has no threads: every band on this one, the same map.
  for (int index = 0; index < bands; ++index) band(index);
#else
  {
    std::vector<std::jthread> helpers;
    for (int index = 1; index < bands; ++index) helpers.emplace_back(band, index);
    band(0);
  }
#endif
  if (std::find(drawn.begin(), drawn.end(), 1) == drawn.end()) {
    throw Error(Error::Kind::Input, name + ": the model covers no pixel of the picture");
  }
  return map;
}

}  // namespace veldot::depth
