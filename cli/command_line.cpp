/*
 * Prepares the raw arguments for the parser, spots an unknown command ahead of it, and words the
 * error for arguments it left over.
 */
#include "command_line.h"

#include <cctype>

namespace veldot::cli {

std::vector<std::string> splitShortOptionValues(int argc, char** argv) {
  std::vector<std::string> args;
  bool optionsEnded = false;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    optionsEnded = optionsEnded || arg == "--";
    // "-j=4" is split into "-j" and "4", while "-o=" with no value stays whole, as does whatever
    // follows "--".
    const bool shortWithEquals = !optionsEnded && arg.size() > 3 && arg[0] == '-' &&
                                 std::isalpha(static_cast<unsigned char>(arg[1])) && arg[2] == '=';
    if (shortWithEquals) {
      args.push_back(arg.substr(0, 2));
      args.push_back(arg.substr(3));
    } else {
      args.push_back(arg);
    }
  }
  return args;
}

bool namesUnknownCommand(const CLI::App& app, const std::vector<std::string>& args) {
  // args[0] is the program's name, so the command is looked for at index 1.
  if (args.size() < 2 || args[1].empty() || args[1][0] == '-') return false;
  // The empty filter makes the parser list all its subcommands, not just those already parsed.
  for (const CLI::App* command : app.get_subcommands({})) {
    if (command->check_name(args[1])) return false;
  }
  return true;
}

std::string unexpectedArguments(const CLI::App& app) {
  const std::vector<std::string> extras = app.remaining(true);
  std::string message = extras.size() > 1 ? "The following arguments were not expected:"
                                          : "The following argument was not expected:";
  for (const std::string& extra : extras) message += " " + extra;
  return message;
}

// The pointers hold only while args and its strings are left unchanged. The closing null, as in
// argv, makes the result one longer than the argument count.
std::vector<char*> argumentPointers(std::vector<std::string>& args) {
  std::vector<char*> pointers;
  for (std::string& arg : args) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace veldot::cli
