// The depth sources as a module that a host loads only when a model or text is to be drawn, so
// that Assimp and FreeType cost nothing to a run that renders pictures. Host and module are
// built together; nothing is thrown across the module's edge: each call returns its map or why
// it failed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "veldot_depth_sources.h"

namespace veldot::depth {

struct ModuleOutcome {
  enum class Failure { kNone, kUsage, kInput, kOutOfMemory };
  Failure failure = Failure::kNone;
  std::string message;  // the Error's one line, for kUsage and kInput
  DepthMap map;         // for kNone
};

// depthFromModel and depthFromText, as the module offers them.
struct ModuleCalls {
  ModuleOutcome (*depthFromModel)(const std::vector<uint8_t>& bytes, const std::string& name,
                                  const ModelView& view) noexcept;
  ModuleOutcome (*depthFromText)(const std::string& utf8, const TextView& view) noexcept;
};

// The name of the one symbol the module exports, a function returning its calls.
inline constexpr const char* kModuleCallsSymbol = "veldot_depth_module_calls";
using ModuleCallsFunction = const ModuleCalls* (*)();

}  // namespace veldot::depth
