// The entry point of the loadable text module.
#include "module_outcome.h"
#include "veldot_depth_module.h"

namespace veldot::depth {

namespace {

ModuleOutcome textOutcome(const std::string& utf8, const TextView& view) noexcept {
  return outcomeOf([&] { return depthFromText(utf8, view); });
}

constexpr TextModule kModule{textOutcome};

}  // namespace

}  // namespace veldot::depth

extern "C" __attribute__((visibility("default"))) const veldot::depth::TextModule*
veldot_text_module() {
  return &veldot::depth::kModule;
}
