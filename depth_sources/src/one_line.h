// Text from elsewhere (a parser's message, a name inside a file) made fit for a one-line message.
#pragma once

#include <string>

namespace veldot::depth {

// text with control characters as spaces, runs of spaces as one, and cut to about 160 characters.
inline std::string oneLine(const std::string& text) {
  std::string line;
  for (char c : text) {
    const char shown = static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
    if (shown == ' ' && (line.empty() || line.back() == ' ')) continue;
    line += shown;
    if (line.size() >= 160) {
      line += "...";
      break;
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace veldot::depth
