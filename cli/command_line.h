// Where the command line parser's habits differ from what users of command-line tools expect.
#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace veldot::cli {

// The arguments with a short option written as "-o=out.png" split into "-o" and "out.png", as
// "--output=out.png" is: the parser would take "=out.png" for the value.
std::vector<std::string> splitShortOptionValues(int argc, char** argv);

// The first argument names no command, when it is not an option: said before the parser would
// answer a --help after it with the top-level help.
bool namesUnknownCommand(const CLI::App& app, const std::vector<std::string>& args);

// "The following arguments were not expected: ..." with the arguments in the order given.
std::string unexpectedArguments(const CLI::App& app);

// The arguments as the C strings the parser takes, pointing into args.
std::vector<char*> argumentPointers(std::vector<std::string>& args);

}  // namespace veldot::cli
