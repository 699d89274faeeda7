// The command line read back as a table: every command, its options and what they take, in the
// order --help lists them. The manual pages and the shell completions are written from it, so
// they name exactly the options the parser accepts.
#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace veldot::cli {

struct OptionEntry {
  std::vector<std::string> names;  // "-o", "--output"; a positional's own name, e.g. "DEPTH"
  std::string valueName;           // as --help shows it, e.g. "FILE" or "wall|cross"; "" for a flag
  std::string help;
  std::string group;  // the heading --help lists it under
  bool positional = false;
  bool required = false;
  bool repeated = false;           // takes several values, e.g. animate's DEPTH...
  std::vector<std::string> words;  // the values it takes, when its value name lists them: a|b|c
  bool takesFile = false;          // its value is a file or directory name
};

struct CommandEntry {
  std::string name;  // "render"; "veldot" for the command itself
  std::string description;
  std::vector<OptionEntry> options;
};

// The command itself (its own options: --help, --version) and then every subcommand that
// --help lists, in its order.
std::vector<CommandEntry> commandTable(const CLI::App& app);

// "veldot render [OPTIONS] [DEPTH]".
std::string usageOf(const CommandEntry& command);

}  // namespace veldot::cli
