// The settings a command uses for what its command line leaves out.
#pragma once

#include <optional>

#include "render_settings.h"

namespace veldot::host {

// What the command line gave; every empty field takes its default.
struct GivenSettings {
  std::optional<Renderer> renderer;
  std::optional<int> stripWidth;
  std::optional<int> levelCount;
  std::optional<int> method;
  std::optional<int> depthDivisor;
};

// The key strip's width for a depth map depthWidth pixels wide.
int defaultStripWidth(int depthWidth);

// The renderer given asks for: doit2, or rdsgen when a method or a divisor is given.
Renderer defaultRenderer(const GivenSettings& given);

// The level count for the renderer, method, strip width and divisor of settings.
int defaultLevelCount(const RenderSettings& settings);

// given, with every empty field filled in for a depth map depthWidth wide. The result is not
// checked: given values may still break a renderer's limits.
RenderSettings completeSettings(const GivenSettings& given, int depthWidth);

}  // namespace veldot::host
