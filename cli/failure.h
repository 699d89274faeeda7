// The one way the host reports a problem: an exception carrying the exit code and a single line
// for stderr that says what is wrong and what would be accepted.
#pragma once

#include <stdexcept>
#include <string>

#include "exit_code.h"

namespace veldot::cli {

class Failure : public std::runtime_error {
 public:
  Failure(ExitCode code, const std::string& message) : std::runtime_error(message), code_(code) {}
  ExitCode code() const { return code_; }

 private:
  ExitCode code_;
};

// A command-line value the command does not accept.
[[noreturn]] inline void failUsage(const std::string& message) {
  throw Failure(ExitCode::kUsage, message);
}

// A file that cannot be read, decoded or written.
[[noreturn]] inline void failInputOutput(const std::string& message) {
  throw Failure(ExitCode::kInputOutput, message);
}

}  // namespace veldot::cli
