// Completion scripts for bash, zsh and fish, from the command's option table: commands, options,
// the values of options that list them (renderers, views, formats) and file names where a
// command or option takes a file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "option_table.h"

namespace veldot::cli {

// The script for shell ("bash", "zsh" or "fish"); nothing for another shell.
std::optional<std::string> completionScript(const std::vector<CommandEntry>& table,
                                            const std::string& shell);

}  // namespace veldot::cli
