// Messages carry names and bytes that came from files and command lines.
#pragma once

#include <string>

namespace veldot::cli {

// text with every control character (below 0x20, and 0x7f) written as \xNN, so that a message is
// one printable line whatever a file or a name held: no escape sequence reaches the terminal.
// A backslash stays as it is; other bytes, UTF-8 included, pass through.
std::string printable(const std::string& text);

}  // namespace veldot::cli
