// The key strip painter over whole windows, and the level lookup on its own: the colour found
// first, last, or not at all, in tables of 8, 64 and 16384 levels.
#include <string>
#include <vector>

#include "support/cpu_clock.h"
#include "support/pass_runner.h"
#include "support/registry.h"
#include "support/scene_cache.h"
#include "support/sizes.h"
#include "veldot.h"

namespace bench {

namespace {

const COLORREF kDots[] = {0x00FFFFFF, 0x00000000, 0x000000FF, 0x0000FF00, 0x00FF0000};

constexpr int kLookupsPerIteration = 4096;

struct Probe {
  const char* name;
  int position;  // index of the colour looked up; -1: a colour in no entry
};

void lookupCase(benchmark::State& state, int16_t count, Probe probe) {
  const std::vector<COLORREF> levels = levelColours(count);
  const COLORREF color =
      probe.position < 0 ? 0x00123456u : levels[static_cast<size_t>(probe.position)];
  double seconds = 0;
  for (auto _ : state) {
    const double iteration = timed([&] {
      int16_t level = 0;
      for (int i = 0; i < kLookupsPerIteration; ++i) {
        COLORREF probed = color;
        benchmark::DoNotOptimize(probed);
        level = GETLEVELNUM(probed, levels.data(), count);
        benchmark::DoNotOptimize(level);
      }
      return level;
    });
    seconds += iteration;
    state.SetIterationTime(iteration);
  }
  reportPixels(state, kLookupsPerIteration, seconds);
}

}  // namespace

void registerPatternBenchmarks() {
  for (Size size : kRenderSizes) {
    registerCase("SETKEYRAND/" + size.name(), [size](benchmark::State& state) {
      const BenchWindow& window =
          sharedScene(SceneKey{Scene::Flat, size.width, size.height, kStripWidth, 8});
      runPass(state, window,
              [&] { return SETKEYRAND(window.hwnd(), window.hdc(), kDots, window.width(), 5); });
    });
  }
  for (int16_t count : {int16_t{8}, int16_t{64}, int16_t{16384}}) {
    for (Probe probe : {Probe{"first", 0}, Probe{"last", count - 1}, Probe{"missing", -1}}) {
      registerCase("GETLEVELNUM/" + std::to_string(count) + "/" + probe.name,
                   [count, probe](benchmark::State& state) { lookupCase(state, count, probe); });
    }
  }
}

}  // namespace bench
