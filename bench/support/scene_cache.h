// The window of the last scene asked for, painted once and shared by the cases that follow it:
// the cases are registered scene by scene, so each scene is painted about once.
#pragma once

#include <cstdint>
#include <vector>

#include "support/bench_window.h"
#include "support/scenes.h"

namespace bench {

struct SceneKey {
  Scene scene;
  int16_t width;
  int16_t height;
  int16_t stripWidth;
  int16_t levelCount;
  bool operator==(const SceneKey&) const = default;
};

// The painted window for key, and the level table it was painted with.
const BenchWindow& sharedScene(const SceneKey& key);
const std::vector<COLORREF>& sharedLevels(const SceneKey& key);

}  // namespace bench
