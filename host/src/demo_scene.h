// The built-in depth scene of `veldot demo`, drawn in code.
#pragma once

#include "veldot_host.h"

namespace veldot::host {

inline constexpr int kDemoSceneWidth = 640;
inline constexpr int kDemoSceneHeight = 400;

// A grey depth picture, brighter is nearer: a dome at the left, a stepped pyramid at the right
// and the word VELDOT raised along the bottom, all over a black far plane.
Image demoScene();

}  // namespace veldot::host
