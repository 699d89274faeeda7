// FFmpeg's error codes as the one-line text of an Error.
#pragma once

#include <string>

extern "C" {
#include <libavutil/error.h>
}

#include "veldot_host.h"

namespace veldot::video {

inline std::string errorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  std::string line = text;
  for (char& c : line) c = c == '\n' ? ' ' : c;
  return line;
}

[[noreturn]] inline void failInput(const std::string& message) {
  throw host::Error(host::ErrorKind::kInput, message);
}

// Throws an input Error "what: FFmpeg's reason" when code is negative.
inline void check(int code, const std::string& what) {
  if (code < 0) failInput(what + ": " + errorText(code));
}

}  // namespace veldot::video
