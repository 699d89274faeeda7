// The entry point of the loadable depth sources module.
#include <new>

#include "veldot_depth_module.h"

namespace veldot::depth {

namespace {

// Turns an Error or std::bad_alloc thrown by draw into a value the caller can inspect. Because of
// noexcept, an exception of another type ends the process.
template <typename Draw>
ModuleOutcome outcomeOf(Draw draw) noexcept {
  ModuleOutcome outcome;
  try {
    outcome.map = draw();
  } catch (const Error& error) {
    try {
      outcome.message = error.what();
    } catch (const std::bad_alloc&) {
      // Copying the message can itself run out of memory; that is then reported whatever the kind
      // of the error was.
      outcome.failure = ModuleOutcome::Failure::kOutOfMemory;
      return outcome;
    }
    outcome.failure = error.kind() == Error::Kind::Usage ? ModuleOutcome::Failure::kUsage
                                                         : ModuleOutcome::Failure::kInput;
  } catch (const std::bad_alloc&) {
    outcome.failure = ModuleOutcome::Failure::kOutOfMemory;
  }
  return outcome;
}

ModuleOutcome modelOutcome(const std::vector<uint8_t>& bytes, const std::string& name,
                           const ModelView& view) noexcept {
  return outcomeOf([&] { return depthFromModel(bytes, name, view); });
}

ModuleOutcome textOutcome(const std::string& utf8, const TextView& view) noexcept {
  return outcomeOf([&] { return depthFromText(utf8, view); });
}

constexpr ModuleCalls kCalls{modelOutcome, textOutcome};

}  // namespace

}  // namespace veldot::depth

// C linkage keeps the name unmangled, so it can be looked up in the loaded module. The table is a
// static constant: callers must not free it, nor use it once the module is unloaded.
extern "C" __attribute__((visibility("default"))) const veldot::depth::ModuleCalls*
veldot_depth_module_calls() {
  return &veldot::depth::kCalls;
}
