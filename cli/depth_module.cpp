#include "depth_module.h"

#include "module_loader.h"

namespace veldot::cli {

const depth::ModelModule& modelModule() {
  static const depth::ModelModule& module = *reinterpret_cast<depth::ModelModuleFunction>(
      moduleEntryPoint(VELDOT_MODEL_MODULE, depth::kModelModuleSymbol, "3D model"))();
  return module;
}

const depth::TextModule& textModule() {
  static const depth::TextModule& module = *reinterpret_cast<depth::TextModuleFunction>(
      moduleEntryPoint(VELDOT_TEXT_MODULE, depth::kTextModuleSymbol, "text"))();
  return module;
}

}  // namespace veldot::cli
