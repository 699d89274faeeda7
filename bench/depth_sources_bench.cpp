// The depth sources at 1920 x 1080: a million-triangle mesh drawn into a depth map (from memory,
// and read from a binary STL file's bytes first), the stereogram of that depth map rendered
// with the command's defaults for comparison, and text drawn flat and bevelled. Each timed by
// the wall clock, as meshes are drawn on several threads; pixels are the depth map's.
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "support/counters.h"
#include "support/cpu_clock.h"
#include "support/registry.h"
#include "veldot_depth_sources.h"
#include "veldot_host.h"

namespace bench {

namespace {

namespace depth = veldot::depth;

constexpr int kWidth = 1920, kHeight = 1080;

// A torus of rings x 2 * rings quads, two triangles each: 1,000,000 triangles at 500 rings.
depth::Mesh torus(int rings) {
  depth::Mesh mesh;
  const int around = 2 * rings;
  for (int i = 0; i < around; ++i) {
    const double u = 2 * std::numbers::pi * i / around;
    for (int j = 0; j < rings; ++j) {
      const double v = 2 * std::numbers::pi * j / rings;
      const double r = 1 + 0.4 * std::cos(v);
      mesh.vertices.push_back({r * std::cos(u), 0.4 * std::sin(v), r * std::sin(u)});
    }
  }
  auto at = [&](int i, int j) { return static_cast<uint32_t>((i % around) * rings + j % rings); };
  for (int i = 0; i < around; ++i) {
    for (int j = 0; j < rings; ++j) {
      mesh.triangles.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      mesh.triangles.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  }
  return mesh;
}

const depth::Mesh& millionTriangles() {
  static const depth::Mesh mesh = torus(500);
  return mesh;
}

depth::ModelView tilted() {
  depth::ModelView view;
  view.width = kWidth;
  view.height = kHeight;
  view.rotateX = 35;
  view.rotateY = 20;
  return view;
}

std::vector<uint8_t> binaryStl(const depth::Mesh& mesh) {
  std::vector<uint8_t> bytes(84 + 50 * mesh.triangles.size(), 0);
  const auto count = static_cast<uint32_t>(mesh.triangles.size());
  std::memcpy(bytes.data() + 80, &count, 4);
  uint8_t* at = bytes.data() + 84;
  for (const auto& triangle : mesh.triangles) {
    at += 12;  // the normal, left zero
    for (uint32_t index : triangle) {
      for (double coordinate : mesh.vertices[index]) {
        const auto value = static_cast<float>(coordinate);
        std::memcpy(at, &value, 4);
        at += 4;
      }
    }
    at += 2;
  }
  return bytes;
}

veldot::host::Image imageOf(const depth::DepthMap& map) {
  veldot::host::Image image(map.width, map.height);
  for (std::size_t i = 0; i < map.nearness.size(); ++i) {
    const uint16_t v = map.nearness[i];
    image.pixels[i] = {v, v, v, 0xFFFF};
  }
  return image;
}

template <typename Work>
void runTimed(benchmark::State& state, Work&& work) {
  double seconds = 0;
  for (auto _ : state) {
    const double start = wallSeconds();
    benchmark::DoNotOptimize(work());
    const double passSeconds = wallSeconds() - start;
    seconds += passSeconds;
    state.SetIterationTime(passSeconds);
  }
  reportPixels(state, int64_t{kWidth} * kHeight, seconds);
}

}  // namespace

void registerDepthSourceBenchmarks() {
  const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
  registerCase("depth/mesh-1M-triangles/" + size, [](benchmark::State& state) {
    const depth::Mesh& mesh = millionTriangles();
    runTimed(state, [&] { return depth::depthFromMesh(mesh, "torus", tilted()); });
  });
  registerCase("depth/stl-1M-triangles/" + size, [](benchmark::State& state) {
    const std::vector<uint8_t> bytes = binaryStl(millionTriangles());
    runTimed(state, [&] { return depth::depthFromModel(bytes, "torus.stl", tilted()); });
  });
  registerCase("depth/stereogram-of-mesh/" + size, [](benchmark::State& state) {
    const veldot::host::Image image =
        imageOf(depth::depthFromMesh(millionTriangles(), "torus", tilted()));
    const veldot::host::StereogramPlan plan =
        veldot::host::planStereogram({}, image.width, image.height, std::nullopt, "torus");
    runTimed(state, [&] { return veldot::host::renderStereogram(plan, image); });
  });
  for (int bevel : {0, 12}) {
    registerCase("depth/text-bevel" + std::to_string(bevel) + "/" + size,
                 [bevel](benchmark::State& state) {
                   depth::TextView view;
                   view.width = kWidth;
                   view.height = kHeight;
                   view.bevel = bevel;
                   runTimed(state, [&] { return depth::depthFromText("VELDOT", view); });
                 });
  }
}

}  // namespace bench
