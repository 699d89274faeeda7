/*
 * Draws depth maps as 16-bit grey pictures in memory. The scenes composed here start as a black
 * canvas from flat(), and the shape helpers all write through raise(), which clips to the canvas
 * and keeps the nearer value. Shapes may therefore overlap or cross an edge, and the order of
 * drawing does not change the result. testScenes() builds the whole list anew on each call, and
 * testScene() searches such a list.
 */
#include "test_scenes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace veldot::bench {

namespace {

using host::Image;
using host::Rgba16;

// 5 x 7 block letters, '#' inked.
struct Glyph {
  char letter;
  // Seven rows from the top down, each of exactly five characters, because drawText() indexes them
  // without checking their length.
  const char* rows[7];
};

constexpr Glyph kFont[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
};

Image flat(int width, int height) {
  Image scene(width, height);
  for (Rgba16& pixel : scene.pixels) pixel = Rgba16{0, 0, 0, 0xFFFF};
  return scene;
}

// Raises (x, y) to nearness (0..1) unless it is nearer already.
void raise(Image& scene, int x, int y, double nearness) {
  if (x < 0 || y < 0 || x >= scene.width || y >= scene.height) return;
  // The clamp keeps the rounded product within 0..65535, so the cast cannot wrap: 0.6 becomes
  // 39321.
  const auto value = static_cast<uint16_t>(std::lround(std::clamp(nearness, 0.0, 1.0) * 65535));
  Rgba16& pixel = scene.at(x, y);
  // The scenes are grey, so red alone stands for the nearness already there.
  if (value > pixel.r) pixel = Rgba16{value, value, value, 0xFFFF};
}

void drawSphere(Image& scene, int centreX, int centreY, int radius, double top) {
  for (int y = centreY - radius; y <= centreY + radius; ++y) {
    for (int x = centreX - radius; x <= centreX + radius; ++x) {
      const double dx = x - centreX, dy = y - centreY;
      // Falls from 1 at the centre to 0 on the rim, and its square root is the height of a
      // hemisphere. With radius 150, a point 90 pixels out has 1 - 0.36 = 0.64 and so 0.8 of top.
      const double inside = 1.0 - (dx * dx + dy * dy) / (static_cast<double>(radius) * radius);
      if (inside > 0) raise(scene, x, y, top * std::sqrt(inside));
    }
  }
}

void drawBox(Image& scene, int left, int top, int width, int height, double nearness) {
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) raise(scene, x, y, nearness);
  }
}

void drawRamp(Image& scene, int left, int top, int width, int height) {
  for (int y = top; y < top + height; ++y) {
    // Takes the nearness at the middle of the row: over 400 rows it runs from 0.00125 to 0.99875.
    // The 0.5 also makes the division a floating-point one.
    for (int x = left; x < left + width; ++x) raise(scene, x, y, (y - top + 0.5) / height);
  }
}

void drawText(Image& scene, const std::string& text, int left, int top, int cell, double nearness) {
  for (char letter : text) {
    for (const Glyph& glyph : kFont) {
      if (glyph.letter != letter) continue;
      for (int row = 0; row < 7; ++row) {
        for (int column = 0; column < 5; ++column) {
          if (glyph.rows[row][column] == '#') {
            drawBox(scene, left + column * cell, top + row * cell, cell, cell, nearness);
          }
        }
      }
    }
    // Five columns and one blank. A character without a glyph, such as a space, draws nothing but
    // still advances.
    left += 6 * cell;
  }
}

Image sphereScene() {
  Image scene = flat(640, 400);
  drawSphere(scene, 320, 200, 150, 1.0);
  return scene;
}

Image rampScene() {
  Image scene = flat(640, 400);
  drawRamp(scene, 0, 0, 640, 400);
  return scene;
}

Image stepScene() {
  Image scene = flat(640, 400);
  drawBox(scene, 160, 100, 200, 200, 0.7);
  drawBox(scene, 460, 60, 12, 280, 1.0);
  return scene;
}

Image textScene() {
  Image scene = flat(640, 400);
  drawText(scene, "VELDOT", 60, 40, 14, 0.6);
  drawText(scene, "HIDES", 60, 160, 14, 1.0);
  drawText(scene, "SOLID", 60, 280, 14, 0.3);
  return scene;
}

Image mixedScene() {
  Image scene = flat(1500, 1000);
  drawSphere(scene, 300, 280, 200, 1.0);
  drawRamp(scene, 620, 80, 360, 400);
  for (int step = 1; step <= 4; ++step) {
    // Each box is smaller and nearer than the last, from 300 pixels square at 0.2 to 60 pixels
    // square at 0.8, which leaves four visible terraces.
    const int inset = step * 40;
    drawBox(scene, 1050 + inset, 80 + inset, 380 - 2 * inset, 380 - 2 * inset, 0.2 * step);
  }
  drawBox(scene, 140, 600, 300, 220, 0.6);
  drawBox(scene, 520, 560, 12, 380, 1.0);
  // Twelve characters of 72 pixels end at column 1484, just inside the 1500.
  drawText(scene, "VELDOT HIDES", 620, 640, 12, 0.8);
  return scene;
}

}  // namespace

std::vector<TestScene> testScenes() {
  return {{"demo", host::demoScene()}, {"sphere", sphereScene()}, {"ramp", rampScene()},
          {"step", stepScene()},       {"text", textScene()},     {"mixed", mixedScene()}};
}

TestScene testScene(const std::string& name) {
  // The temporary list lives until the loop ends, so the scene is copied out on return.
  for (TestScene& scene : testScenes()) {
    if (scene.name == name) return scene;
  }
  throw std::invalid_argument("no test scene called " + name);
}

}  // namespace veldot::bench
