#include "viewer_scenes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "test_scenes.h"
#include "veldot_depth_sources.h"

namespace veldot::bench {

namespace {

using host::Image;
using host::Rgba16;

constexpr int kWidth = 640, kHeight = 400;

Rgba16 grey(double nearness) {
  const auto value = static_cast<uint16_t>(std::lround(std::clamp(nearness, 0.0, 1.0) * 65535));
  return Rgba16{value, value, value, 0xFFFF};
}

// A kWidth x kHeight map whose nearness at each pixel (0..1) is nearness(x, y).
Image drawn(const std::function<double(int, int)>& nearness, int width = kWidth,
            int height = kHeight) {
  Image depth(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) depth.at(x, y) = grey(nearness(x, y));
  }
  return depth;
}

Image sphere(int radius) {
  return drawn([radius](int x, int y) {
    const double dx = x + 0.5 - kWidth / 2.0, dy = y + 0.5 - kHeight / 2.0;
    const double inside = 1 - (dx * dx + dy * dy) / (static_cast<double>(radius) * radius);
    return inside > 0 ? std::sqrt(inside) : 0.0;
  });
}

// A ring round the centre whose cross-section is a half circle, at full nearness on its crest.
Image torus() {
  constexpr double kRing = 120, kTube = 55;
  return drawn([](int x, int y) {
    const double dx = x + 0.5 - kWidth / 2.0, dy = y + 0.5 - kHeight / 2.0;
    const double off = std::hypot(dx, dy) - kRing;
    const double inside = 1 - off * off / (kTube * kTube);
    return inside > 0 ? std::sqrt(inside) : 0.0;
  });
}

// Upright bars 3, 6 and 12 pixels wide at full nearness, far enough apart that each has far
// plane on both sides.
Image bars() {
  return drawn([](int x, int y) {
    if (y < 60 || y >= kHeight - 60) return 0.0;
    const bool bar = (x >= 160 && x < 163) || (x >= 320 && x < 326) || (x >= 480 && x < 492);
    return bar ? 1.0 : 0.0;
  });
}

// Three flat boxes at a third, two thirds and full nearness.
Image boxes() {
  return drawn([](int x, int y) {
    if (y >= 80 && y < 320 && x >= 40 && x < 200) return 1.0 / 3;
    if (y >= 60 && y < 200 && x >= 260 && x < 400) return 2.0 / 3;
    if (y >= 220 && y < 360 && x >= 300 && x < 600) return 1.0;
    return 0.0;
  });
}

// Nearness rising evenly across the map, rightwards (or leftwards) or downwards (or upwards).
Image ramp(bool across, bool rising) {
  return drawn([across, rising](int x, int y) {
    const double t = across ? (x + 0.5) / kWidth : (y + 0.5) / kHeight;
    return rising ? t : 1 - t;
  });
}

Image fromDepthMap(const depth::DepthMap& map) {
  Image depth(map.width, map.height);
  for (int y = 0; y < map.height; ++y) {
    for (int x = 0; x < map.width; ++x) {
      const uint16_t v = map.at(x, y);
      depth.at(x, y) = Rgba16{v, v, v, 0xFFFF};
    }
  }
  return depth;
}

// Bold text at full nearness, the font's em size pixels, on a map wide enough for it.
Image text(const std::string& font, int pixels) {
  depth::TextView view;
  view.fontPath = "/usr/share/fonts/truetype/dejavu/" + font;
  view.pixelSize = pixels;
  view.width = pixels <= 60 ? 800 : 1000;
  view.height = pixels <= 60 ? 320 : 420;
  const char* words = pixels <= 60    ? "Pack my box with\nfive dozen jugs"
                      : pixels <= 120 ? "Bold Type\n3D 42"
                                      : "HEWN";
  return fromDepthMap(depth::depthFromText(words, view));
}

}  // namespace

std::vector<ViewerScene> viewerScenes() {
  std::vector<ViewerScene> scenes;
  for (TestScene& scene : testScenes()) {
    const RampAxis axis = scene.name == "ramp" ? RampAxis::kDown : RampAxis::kNone;
    scenes.push_back({scene.name, std::move(scene.depth), axis});
  }
  scenes.push_back({"all-far", drawn([](int, int) { return 0.0; }), RampAxis::kNone});
  for (const int radius : {40, 100, 180}) {
    scenes.push_back({"sphere-" + std::to_string(radius), sphere(radius), RampAxis::kNone});
  }
  scenes.push_back({"torus", torus(), RampAxis::kNone});
  scenes.push_back({"bars", bars(), RampAxis::kNone});
  scenes.push_back({"boxes", boxes(), RampAxis::kNone});
  scenes.push_back({"ramp-up", ramp(false, false), RampAxis::kDown});
  scenes.push_back({"ramp-right", ramp(true, true), RampAxis::kNone});
  scenes.push_back({"ramp-left", ramp(true, false), RampAxis::kNone});
  const std::pair<const char*, const char*> fonts[] = {{"sans", "DejaVuSans-Bold.ttf"},
                                                       {"serif", "DejaVuSerif-Bold.ttf"},
                                                       {"mono", "DejaVuSansMono-Bold.ttf"}};
  for (const auto& [name, file] : fonts) {
    for (const int pixels : {60, 120, 200}) {
      scenes.push_back({std::string("text-") + name + "-" + std::to_string(pixels),
                        text(file, pixels), RampAxis::kNone});
    }
  }
  return scenes;
}

}  // namespace veldot::bench
