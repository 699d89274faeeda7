// The codecs report a file that cannot be read, decoded or written as the pipeline's input Error.
#pragma once

#include <string>

#include "veldot_host.h"

namespace veldot::image {

[[noreturn]] inline void failInputOutput(const std::string& message) {
  throw host::Error(host::ErrorKind::kInput, message);
}

}  // namespace veldot::image
