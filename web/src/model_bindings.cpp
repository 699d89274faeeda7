// The studio's 3D models: a mesh the page has parsed (with three.js's loaders), drawn into a
// depth map by the same mesh drawing `veldot depth` uses, so a model's depth in the page is the
// command's.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "veldot_depth_sources.h"

namespace {

using emscripten::val;

val errorObject(bool usage, const std::string& message) {
  val out = val::object();
  out.set("error", message);
  out.set("kind", usage ? "usage" : "input");
  return out;
}

// The depth of the mesh in positions (x, y, z per vertex, after every node's transform) and
// triangles (three vertex indices each), seen as view says ({width, height, rotateX, rotateY,
// rotateZ, perspective?, base?}: the command's --size, --rotate, --perspective and --base), as
// a picture of 16-bit samples whose grey is the nearness: what the command's 16-bit grey PNG of
// it reads back as.
val modelDepth(val positions, val triangles, std::string name, val view) {
  try {
    veldot::depth::Mesh mesh;
    const std::vector<double> points = emscripten::convertJSArrayToNumberVector<double>(positions);
    const std::vector<uint32_t> corners =
        emscripten::convertJSArrayToNumberVector<uint32_t>(triangles);
    for (std::size_t i = 0; i + 2 < points.size(); i += 3)
      mesh.vertices.push_back({points[i], points[i + 1], points[i + 2]});
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3)
      mesh.triangles.push_back({corners[i], corners[i + 1], corners[i + 2]});
    veldot::depth::ModelView seen;
    seen.width = view["width"].as<int>();
    seen.height = view["height"].as<int>();
    seen.rotateX = view["rotateX"].as<double>();
    seen.rotateY = view["rotateY"].as<double>();
    seen.rotateZ = view["rotateZ"].as<double>();
    if (!view["perspective"].isUndefined())
      seen.perspectiveDegrees = view["perspective"].as<double>();
    if (!view["base"].isUndefined()) seen.base = static_cast<uint16_t>(view["base"].as<int>());
    const veldot::depth::DepthMap map = veldot::depth::depthFromMesh(mesh, name, seen);
    std::vector<uint16_t> samples(map.nearness.size() * 4);
    for (std::size_t i = 0; i < map.nearness.size(); ++i) {
      samples[i * 4] = samples[i * 4 + 1] = samples[i * 4 + 2] = map.nearness[i];
      samples[i * 4 + 3] = 0xFFFF;
    }
    val out = val::object();
    out.set("name", name);
    out.set("width", map.width);
    out.set("height", map.height);
    out.set("pixels",
            val::global("Uint16Array")
                .new_(val(emscripten::typed_memory_view(samples.size(), samples.data()))));
    return out;
  } catch (const veldot::depth::Error& error) {
    return errorObject(error.kind() == veldot::depth::Error::Kind::Usage, error.what());
  } catch (const std::bad_alloc&) {
    return errorObject(false, name + ": the model's depth does not fit in the browser's memory");
  }
}

}  // namespace

EMSCRIPTEN_BINDINGS(veldot_studio_models) {
  emscripten::function("modelDepth", &modelDepth);
}
