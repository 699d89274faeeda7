// The floor at every size, its read and write halves alone, and the same rows copied in bulk
// without any call, for what the calls themselves cost.
#include <cstring>
#include <vector>

#include "floor_pass.h"
#include "support/pass_runner.h"
#include "support/registry.h"
#include "support/scene_cache.h"
#include "support/sizes.h"

namespace bench {

namespace {

const BenchWindow& flatWindow(Size size) {
  return sharedScene(SceneKey{Scene::Flat, size.width, size.height, kStripWidth, 8});
}

// Copies each row out of the window's pixels and back, so the picture ends as it began. Rows lie
// end to end: at width 1500, row 2 starts at pixel 3000.
int16_t bulkCopyPass(const BenchWindow& window) {
  // Static, so only the first pass pays for the allocation.
  static std::vector<COLORREF> row(32768);
  const size_t bytes = static_cast<size_t>(window.width()) * sizeof(COLORREF);
  for (int16_t y = 0; y < window.height(); ++y) {
    COLORREF* pixels = window.pixels() + int64_t{y} * window.width();
    std::memcpy(row.data(), pixels, bytes);
    // Makes the compiler assume memory was read and changed here; otherwise it could drop the copy
    // back, which stores the values already there.
    benchmark::ClobberMemory();
    std::memcpy(pixels, row.data(), bytes);
  }
  return window.height();
}

}  // namespace

void registerFloorBenchmarks() {
  for (Size size : {Size{1500, 1000}, Size{3000, 2000}, Size{6000, 4000}, Size{12000, 4000}}) {
    // Size is captured by value because the case runs after registration, when the loop variable
    // is gone.
    registerCase("floor/" + size.name(), [size](benchmark::State& state) {
      const BenchWindow& window = flatWindow(size);
      // Floor::None because this pass is itself the floor.
      runPass(
          state, window, [&] { return benchFloorPass(window.hwnd(), window.hdc()); }, Floor::None);
    });
  }
  for (Size size : kRenderSizes) {
    registerCase("surface/GetPixel/" + size.name(), [size](benchmark::State& state) {
      const BenchWindow& window = flatWindow(size);
      runPass(state, window, [&] { return benchFloorReadPass(window.hwnd(), window.hdc()); });
    });
    registerCase("surface/SetPixel/" + size.name(), [size](benchmark::State& state) {
      const BenchWindow& window = flatWindow(size);
      runPass(state, window, [&] { return benchFloorWritePass(window.hwnd(), window.hdc()); });
    });
    // The bulk copy moves the same pixels both ways, so its gap to the full floor pass is roughly
    // the cost of the calls.
    registerCase("surface/no-calls/" + size.name(), [size](benchmark::State& state) {
      const BenchWindow& window = flatWindow(size);
      runPass(
          state, window, [&] { return bulkCopyPass(window); }, Floor::None);
    });
  }
}

}  // namespace bench
