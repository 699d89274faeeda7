/*
 * Turns a renderer into its option name and back, the lookup trying each name in turn.
 */
#include "render_settings.h"

namespace veldot::host {

std::string rendererName(Renderer renderer) {
  switch (renderer) {
    case Renderer::kDoit:
      return "doit";
    case Renderer::kDoit2:
      return "doit2";
    case Renderer::kRdsgen:
      break;
  }
  return "rdsgen";
}

std::optional<Renderer> rendererNamed(const std::string& name) {
  // A renderer left out of this list is not found by name.
  for (Renderer renderer : {Renderer::kDoit, Renderer::kDoit2, Renderer::kRdsgen}) {
    if (rendererName(renderer) == name) return renderer;
  }
  return std::nullopt;
}

}  // namespace veldot::host
