// Every renderer on the flat, demo, busy and noise scenes, with 8, 64 and the largest level count
// its limits allow, at each size.
#include <string>

#include "support/pass_runner.h"
#include "support/registry.h"
#include "support/renderers.h"
#include "support/scene_cache.h"
#include "support/sizes.h"

namespace bench {

namespace {

// The name is the key the table files results under, for example DOIT/demo/L8/1500x1000; "max"
// marks the case run at the renderer's own limit.
void registerRendererCase(const Renderer& renderer, Scene scene, int16_t levels, bool largest,
                          Size size) {
  const std::string name = renderer.name + "/" + sceneName(scene) + "/L" + std::to_string(levels) +
                           (largest ? "max" : "") + "/" + size.name();
  // Captures by value, since the body runs long after the caller's list of renderers is gone.
  registerCase(name, [renderer, scene, levels, size](benchmark::State& state) {
    const SceneKey key{scene, size.width, size.height, kStripWidth, levels};
    const BenchWindow& window = sharedScene(key);
    // The same key as the line before, so this finds the cached entry and leaves window valid.
    const COLORREF* table = sharedLevels(key).data();
    runPass(state, window, [&] {
      return renderer.render(window.hwnd(), window.hdc(), table, kStripWidth, levels);
    });
  });
}

}  // namespace

void registerRendererBenchmarks() {
  const auto renderers = exportedRenderers(kStripWidth);
  for (Size size : kRenderSizes) {
    for (Scene scene : {Scene::Flat, Scene::Demo, Scene::Busy, Scene::Noise}) {
      for (int16_t levels : {int16_t{8}, int16_t{64}}) {
        // Renderers vary fastest, so neighbouring cases share one key and the scene is not
        // repainted between them.
        for (const Renderer& renderer : renderers) {
          registerRendererCase(renderer, scene, levels, false, size);
        }
      }
      // Here the level count differs between renderers, and a change of count repaints the scene.
      for (const Renderer& renderer : renderers) {
        registerRendererCase(renderer, scene, renderer.maxLevels, true, size);
      }
    }
  }
}

}  // namespace bench
