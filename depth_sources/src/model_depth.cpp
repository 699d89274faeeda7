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
// The most pixel tests a drawing makes: each triangle tests every pixel of its bounding box
// within the picture. 2^33 is some 300 times what a model of a million triangles takes at
// 4096 x 4096, and about a second on eight threads; a small file of triangles that each span the
// picture would otherwise take minutes.
constexpr uint64_t kMaxPixelTests = uint64_t{1} << 33;

// Throws an input Error naming name when drawing the projected mesh would test more than
// kMaxPixelTests pixels; from the triangles' bounding boxes, before any is drawn.
void checkDrawingWork(const Mesh& mesh, const ProjectedMesh& projection, const ModelView& view,
                      const std::string& name) {
  const auto pixelOf = [](int64_t fixed, int64_t most) {
    return std::clamp<int64_t>(fixed >> kSubpixelBits, -1, most);
  };
  uint64_t tests = 0;
  for (const auto& triangle : mesh.triangles) {
    const FixedPoint& a = projection.points[triangle[0]];
    const FixedPoint& b = projection.points[triangle[1]];
    const FixedPoint& c = projection.points[triangle[2]];
    const int64_t x0 = std::max<int64_t>(pixelOf(std::min({a.x, b.x, c.x}), view.width), 0);
    const int64_t x1 = pixelOf(std::max({a.x, b.x, c.x}), view.width - 1);
    const int64_t y0 = std::max<int64_t>(pixelOf(std::min({a.y, b.y, c.y}), view.height), 0);
    const int64_t y1 = pixelOf(std::max({a.y, b.y, c.y}), view.height - 1);
    if (x1 >= x0 && y1 >= y0) tests += static_cast<uint64_t>((x1 - x0 + 1) * (y1 - y0 + 1));
    if (tests > kMaxPixelTests) {
      throw Error(Error::Kind::Input,
                  name + ": drawing the model would test more than " +
                      std::to_string(kMaxPixelTests / 1'000'000) +
                      " million pixels (its triangles cover the picture many times over); draw "
                      "it smaller with --size, or with fewer overlapping triangles");
    }
  }
}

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
  checkDrawingWork(mesh, projection, view, name);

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
