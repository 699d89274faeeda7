// Which renderer runs and with which arguments.
#pragma once

#include <optional>
#include <string>

namespace veldot::cli {

enum class Renderer { kDoit, kDoit2, kRdsgen };

struct RenderSettings {
  Renderer renderer = Renderer::kDoit2;
  int stripWidth = 1;
  int levelCount = 1;
  int method = 3;        // RDSGEN only: 1 scaled shift, 2 symmetric pairs, 3 hidden surfaces
  int depthDivisor = 3;  // RDSGEN only
};

// "doit", "doit2", "rdsgen".
std::string rendererName(Renderer renderer);

// The renderer called name, or nothing when there is none.
std::optional<Renderer> rendererNamed(const std::string& name);

}  // namespace veldot::cli
