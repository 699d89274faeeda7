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

// What the status tells, as the manual pages give it.
constexpr const char* meaningOf(ExitCode code) {
  switch (code) {
    case ExitCode::kSuccess:
      return "The output was written whole.";
    case ExitCode::kInputOutput:
      return "A file could not be read, decoded or written; the output is left as it was.";
    case ExitCode::kUsage:
      return "The command line asks for something the command or a renderer does not accept.";
  }
  return "";
}

constexpr int toInt(ExitCode code) {
  return static_cast<int>(code);
}

}  // namespace veldot::cli
