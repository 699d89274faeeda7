// The depth sources as two modules that a host loads only when a model or text is to be drawn,
// each with the one library it needs (Assimp for models, FreeType for text), so that neither
// costs anything to a run that renders pictures. Host and modules are built together; nothing
// is thrown across a module's edge: each call returns its map or why it failed.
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

// depthFromModel, as the model module offers it.
struct ModelModule {
  ModuleOutcome (*depthFromModel)(const std::vector<uint8_t>& bytes, const std::string& name,
                                  const ModelView& view) noexcept;
};

// depthFromText, as the text module offers it.
struct TextModule {
  ModuleOutcome (*depthFromText)(const std::string& utf8, const TextView& view) noexcept;
};

// The one symbol each module exports: a function returning its ModelModule or TextModule.
inline constexpr const char* kModelModuleSymbol = "veldot_model_module";
inline constexpr const char* kTextModuleSymbol = "veldot_text_module";
using ModelModuleFunction = const ModelModule* (*)();
using TextModuleFunction = const TextModule* (*)();

}  // namespace veldot::depth
