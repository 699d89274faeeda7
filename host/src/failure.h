// Raising the pipeline's Error of each kind.
#pragma once

#include <string>

#include "veldot_host.h"

namespace veldot::host {

// An option the pipeline or a renderer does not accept.
[[noreturn]] inline void failUsage(const std::string& message) {
  throw Error(ErrorKind::kUsage, message);
}

// A picture that cannot be read, decoded, written or rendered.
[[noreturn]] inline void failInputOutput(const std::string& message) {
  throw Error(ErrorKind::kInput, message);
}

}  // namespace veldot::host
