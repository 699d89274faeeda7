// What a module's call returns in place of throwing: the map, or the Error's kind and message.
#pragma once

#include <new>

#include "veldot_depth_module.h"

namespace veldot::depth {

template <typename Draw>
ModuleOutcome outcomeOf(Draw draw) noexcept {
  ModuleOutcome outcome;
  try {
    outcome.map = draw();
  } catch (const Error& error) {
    try {
      outcome.message = error.what();
    } catch (const std::bad_alloc&) {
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

}  // namespace veldot::depth
