// The scenes the viewer table is measured on: the test scenes, and scenes the renderers were
// never tuned on (text in several fonts and sizes, spheres of several radii, a torus, thin bars,
// flat boxes, ramps both ways, an all-far map). Brighter is nearer, far plane black.
#pragma once

#include <string>
#include <vector>

#include "ramp_smoothness.h"
#include "veldot_host.h"

namespace veldot::bench {

struct ViewerScene {
  std::string name;
  host::Image depth;
  RampAxis ramp = RampAxis::kNone;  // kDown: a ramp down the rows, measured for smoothness
};

// Every scene, in table order. Text scenes need the DejaVu fonts (fonts-dejavu-core); throws
// depth::Error when one cannot be read.
std::vector<ViewerScene> viewerScenes();

}  // namespace veldot::bench
