// Golden runs: a renderer and its reference are given the same window, the same arguments and
// the same row arrays, and must make the same platform calls in the same order, paint the same
// pixels and leave the row arrays alike.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <random>
#include <vector>

#include "frame/surface/row_store.h"
#include "support/recording_platform.h"
#include "support/rows.h"

namespace golden {

using Render = std::function<int16_t(fake::Window& window, const COLORREF* levels)>;
using Paint = std::function<void(fake::Window& window)>;

struct Scene {
  int16_t width;
  int16_t height;
  int16_t stripWidth;  // how much of each row holds strip letters
  int16_t levelCount;  // the table's size; the scene also uses colours in no entry
  uint32_t seed;
};

// Random arguments over the ranges the renderers' handling distinguishes: mostly ordinary values,
// now and then one at or past a limit.
class ArgumentDraw {
 public:
  explicit ArgumentDraw(uint32_t seed) : random_(seed) {}

  uint32_t next() { return random_(); }
  int16_t pick(std::initializer_list<int> values) {
    return static_cast<int16_t>(*(values.begin() + random_() % values.size()));
  }
  int16_t width() { return static_cast<int16_t>(random_() % 260); }
  int16_t height() { return static_cast<int16_t>(1 + random_() % 3); }
  int16_t stripWidth() {
    return random_() % 4 == 0 ? pick({-3, 0, 1, 2, 300}) : static_cast<int16_t>(1 + random_() % 64);
  }

 private:
  std::mt19937 random_;
};

// A level table with a duplicate now and then (the lowest level of a colour wins).
inline std::vector<COLORREF> levelTable(int16_t count) {
  std::vector<COLORREF> table;
  for (int level = 0; level < count; ++level) {
    table.push_back(level % 7 == 6 ? table[static_cast<size_t>(level / 2)]
                                   : rows::levelColour(level));
  }
  return table;
}

// Strip letters (now and then a level colour) and then runs of random levels, some of them
// beyond the table, so in no entry.
inline void paint(fake::Window& window, const Scene& scene) {
  std::mt19937 random(scene.seed);
  const int levels = scene.levelCount > 0 ? scene.levelCount : 4;
  const int longest = 1 + static_cast<int>(random() % 24);
  for (int16_t y = 0; y < window.height(); ++y) {
    int runLeft = 0;
    COLORREF color = 0;
    for (int16_t x = 0; x < window.width(); ++x) {
      if (x < scene.stripWidth) {
        window.at(x, y) = random() % 9 == 0 ? rows::levelColour(static_cast<int>(random() % 4))
                                            : rows::letter(static_cast<char>('A' + random() % 26));
        continue;
      }
      if (runLeft-- <= 0) {
        runLeft = static_cast<int>(random() % static_cast<uint32_t>(longest));
        color = rows::levelColour(static_cast<int>(random() % static_cast<uint32_t>(levels + 2)));
      }
      window.at(x, y) = color;
    }
  }
}

// Renders a window painted by paint with both, over the same level table and the same row
// arrays, and expects them to agree in everything they can be seen to do.
inline void expectSameAsReference(int16_t width, int16_t height, const std::vector<COLORREF>& table,
                                  const Paint& paint, const Render& present,
                                  const Render& reference) {
  auto start = std::make_unique<veldot::RowStore>(veldot::rowStore());
  fake::Window ours(width, height);
  paint(ours);
  fake::Window theirs(width, height);
  paint(theirs);

  const int16_t oursResult = present(ours, table.data());
  auto oursStore = std::make_unique<veldot::RowStore>(veldot::rowStore());
  veldot::rowStore() = *start;
  const int16_t theirsResult = reference(theirs, table.data());

  ASSERT_EQ(oursResult, theirsResult);
  ASSERT_EQ(ours.calls.size(), theirs.calls.size());
  for (size_t i = 0; i < ours.calls.size(); ++i) {
    ASSERT_EQ(ours.calls[i], theirs.calls[i]) << "call " << i;
  }
  ASSERT_EQ(std::memcmp(oursStore.get(), &veldot::rowStore(), sizeof(veldot::RowStore)), 0)
      << "row arrays differ";
}

// The same for a scene painted by paint() above.
inline void expectSameAsReference(const Scene& scene, const Render& present,
                                  const Render& reference) {
  expectSameAsReference(
      scene.width, scene.height, levelTable(scene.levelCount),
      [&](fake::Window& window) { paint(window, scene); }, present, reference);
}

}  // namespace golden
