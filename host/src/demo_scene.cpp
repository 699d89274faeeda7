/*
 * Draws grey depth pictures from three shapes over an opaque black ground. Each shape works out a
 * height from 0 to 1 per pixel and hands it to raise, the one place that clips, scales and writes.
 * As raise keeps the greater height, shapes may overlap and be drawn in any order.
 */
#include "demo_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace veldot::host {

namespace {

// 5 x 7 block letters, one string per row, '#' inked.
struct Glyph {
  const char* rows[7];
};

constexpr Glyph kWord[] = {
    {{"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},  // V
    {{"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},  // E
    {{"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},  // L
    {{"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},  // D
    {{".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},  // O
    {{"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},  // T
};

// Pixels outside the scene are dropped, so shapes may hang over its edges. Comparing red alone is
// enough, since the three colour channels are always written equal.
void raise(Image& scene, int x, int y, double height) {
  if (x < 0 || y < 0 || x >= scene.width || y >= scene.height) return;
  const auto value = static_cast<uint16_t>(std::lround(std::clamp(height, 0.0, 1.0) * 65535));
  Rgba16& pixel = scene.at(x, y);
  if (value > pixel.r) pixel = Rgba16{value, value, value, 0xFFFF};
}

void drawDome(Image& scene, int centreX, int centreY, int radius, double top) {
  for (int y = centreY - radius; y <= centreY + radius; ++y) {
    for (int x = centreX - radius; x <= centreX + radius; ++x) {
      const double dx = x - centreX, dy = y - centreY;
      // The square root of this is a half sphere's profile: 1 at the centre, about 0.87 at half
      // the radius. Outside the disc it is negative, so the test also keeps sqrt in its domain.
      const double inside = 1.0 - (dx * dx + dy * dy) / (radius * radius);
      if (inside > 0) raise(scene, x, y, top * std::sqrt(inside));
    }
  }
}

void drawPyramid(Image& scene, int centreX, int centreY, int halfSide, int steps, double top) {
  for (int y = centreY - halfSide; y < centreY + halfSide; ++y) {
    for (int x = centreX - halfSide; x < centreX + halfSide; ++x) {
      const int fromEdge = halfSide - std::max(std::abs(x - centreX), std::abs(y - centreY));
      // With halfSide 105 and 4 steps, fromEdge 0 to 26 gives step 1 and 27 gives step 2. At the
      // centre the formula reaches 5, hence the cap.
      const int step = std::min(steps, 1 + fromEdge * steps / halfSide);
      raise(scene, x, y, top * step / steps);
    }
  }
}

void drawWord(Image& scene, int left, int topY, int cell, double height) {
  for (const Glyph& glyph : kWord) {
    for (int row = 0; row < 7; ++row) {
      for (int column = 0; column < 5; ++column) {
        if (glyph.rows[row][column] != '#') continue;
        for (int y = 0; y < cell; ++y) {
          for (int x = 0; x < cell; ++x) {
            raise(scene, left + column * cell + x, topY + row * cell + y, height);
          }
        }
      }
    }
    // Five columns of ink and one blank between letters.
    left += 6 * cell;
  }
}

}  // namespace

Image demoScene() {
  Image scene(kDemoSceneWidth, kDemoSceneHeight);
  for (Rgba16& pixel : scene.pixels) pixel = Rgba16{0, 0, 0, 0xFFFF};
  drawDome(scene, 170, 150, 115, 1.0);
  drawPyramid(scene, 470, 150, 105, 4, 0.8);
  drawWord(scene, 104, 300, 12, 0.6);
  return scene;
}

Image demoFrame(int index, int count) {
  // One full cycle over the frames, so the animation loops without a jump.
  constexpr double kTurn = 6.283185307179586;
  // index is meant to run from 0 to count - 1: index == count would repeat frame 0. count must not
  // be 0.
  const double phase = kTurn * index / count;
  Image scene(kDemoSceneWidth, kDemoSceneHeight);
  for (Rgba16& pixel : scene.pixels) pixel = Rgba16{0, 0, 0, 0xFFFF};
  // The dome's top goes from 0.55 at phase 0 to 1.0 half a cycle later and back.
  drawDome(scene, 170, 150, 115, 0.55 + 0.45 * (0.5 - 0.5 * std::cos(phase)));
  drawPyramid(scene, 470, 150, 105, 4, 0.8);
  // The word is 420 pixels wide, so swinging 100 either way keeps it between columns 4 and 624 of
  // 640.
  drawWord(scene, 104 + static_cast<int>(std::lround(100 * std::sin(phase))), 300, 12, 0.6);
  return scene;
}

}  // namespace veldot::host
