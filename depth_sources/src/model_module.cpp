// The entry point of the loadable model module.
#include "module_outcome.h"
#include "veldot_depth_module.h"

namespace veldot::depth {

namespace {

ModuleOutcome modelOutcome(const std::vector<uint8_t>& bytes, const std::string& name,
                           const ModelView& view) noexcept {
  return outcomeOf([&] { return depthFromModel(bytes, name, view); });
}

constexpr ModelModule kModule{modelOutcome};

}  // namespace

}  // namespace veldot::depth

extern "C" __attribute__((visibility("default"))) const veldot::depth::ModelModule*
veldot_model_module() {
  return &veldot::depth::kModule;
}
