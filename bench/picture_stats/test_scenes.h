// The depth maps the picture statistics are measured on: brighter is nearer, far plane black.
#pragma once

#include <string>
#include <vector>

#include "veldot_host.h"

namespace veldot::bench {

struct TestScene {
  std::string name;
  host::Image depth;
};

// demo (the built-in scene), sphere, ramp (nearness rising evenly downwards), step (a box and a
// 12-pixel near bar), text (three lines of raised letters), and mixed (1500 x 1000, all of
// them).
std::vector<TestScene> testScenes();

// One of testScenes() by name; throws std::invalid_argument for an unknown name.
TestScene testScene(const std::string& name);

}  // namespace veldot::bench
