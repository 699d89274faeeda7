/*
 * Keeps a single painted scene, with its key and level table, and rebuilds all three when a
 * different key is asked for.
 */
#include "support/scene_cache.h"

#include <memory>

namespace bench {

namespace {

struct Cached {
  SceneKey key;
  std::vector<COLORREF> levels;
  std::unique_ptr<BenchWindow> window;
};

Cached& cached(const SceneKey& key) {
  // References handed out earlier refer to this one entry, so a call with another key invalidates
  // the window and changes the levels.
  static Cached last{};
  if (last.window == nullptr || !(last.key == key)) {
    last.window.reset();  // free the old window before the new one is made
    last.key = key;
    last.levels = levelColours(key.levelCount);
    last.window = std::make_unique<BenchWindow>(key.width, key.height);
    paintScene(*last.window, key.scene, key.stripWidth, last.levels);
  }
  return last;
}

}  // namespace

const BenchWindow& sharedScene(const SceneKey& key) {
  return *cached(key).window;
}

const std::vector<COLORREF>& sharedLevels(const SceneKey& key) {
  return cached(key).levels;
}

}  // namespace bench
