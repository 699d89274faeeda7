// What the veldot command returns to its shell.
#pragma once

namespace veldot::cli {

enum class ExitCode : int {
  kSuccess = 0,
  // A file could not be read, decoded or written: the input or the output is at fault.
  kInputOutput = 1,
  // The command line asks for something the command or a renderer does not accept.
  kUsage = 2,
};

constexpr int toInt(ExitCode code) {
  return static_cast<int>(code);
}

}  // namespace veldot::cli
