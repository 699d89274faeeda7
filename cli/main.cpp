// veldot: depth pictures in, single-image random-dot stereograms out.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "command.h"
#include "command_line.h"
#include "exit_code.h"
#include "freed_memory.h"
#include "printable_text.h"
#include "veldot_host.h"
#include "veldot_image.h"
#include "veldot_workers.h"

using veldot::cli::ExitCode;
using veldot::cli::toInt;

namespace {

// The command line named in messages: the subcommand that was being parsed, if any.
std::string commandName(const CLI::App& app) {
  // Without a filter, CLI11 returns just the subcommands that were parsed.
  const auto parsed = app.get_subcommands();
  return parsed.empty() ? "veldot" : "veldot " + parsed.front()->get_name();
}

// "render, demo, ... or reveal": every subcommand that --help lists, in the order they were added.
std::string commandList(const CLI::App& app) {
  const auto commands =
      app.get_subcommands([](const CLI::App* command) { return !command->get_group().empty(); });
  std::string list;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    if (i > 0) list += i + 1 == commands.size() ? " or " : ", ";
    list += commands[i]->get_name();
  }
  return list;
}

void report(const std::string& command, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", command.c_str(), veldot::cli::printable(message).c_str());
}

// Any kind other than usage counts as a fault of the input or output.
ExitCode exitCodeOf(veldot::host::ErrorKind kind) {
  return kind == veldot::host::ErrorKind::kUsage ? ExitCode::kUsage : ExitCode::kInputOutput;
}

// Runs the command, reporting its Error; the exit code.
int run(CLI::App& app, const std::vector<veldot::cli::Command>& commands) {
  try {
    for (const veldot::cli::Command& command : commands) {
      if (*command.parsed) command.run();
    }
  } catch (const veldot::host::Error& error) {
    report(commandName(app), error.what());
    return toInt(exitCodeOf(error.kind()));
  } catch (const std::bad_alloc&) {
    report(commandName(app), "out of memory: the picture is too large for this machine");
    return toInt(ExitCode::kInputOutput);
  }
  return toInt(ExitCode::kSuccess);
}

}  // namespace

int main(int argc, char** argv) {
  veldot::cli::keepFreedMemory();
  veldot::image::removeUnfinishedOutputsOnSignals();
  CLI::App app{"Single-image random-dot stereograms from depth pictures, 3D models and text.",
               "veldot"};
  app.set_version_flag("--version", std::string("veldot ") + VELDOT_VERSION);
  app.require_subcommand(1);

  const std::vector<veldot::cli::Command> commands = {
      // One a line, in the order help and messages list them.
      veldot::cli::addRenderCommand(app),
      veldot::cli::addDemoCommand(app),
      veldot::cli::addAnimateCommand(app),
      veldot::cli::addApplyCommand(app),
      veldot::cli::addRevealCommand(app),
      veldot::cli::addDepthCommand(app),
      veldot::cli::addJoinCommand(app),
      veldot::cli::addManualCommand(app, std::string("veldot ") + VELDOT_VERSION),
      veldot::cli::addCompletionsCommand(app),
  };

  for (const veldot::cli::Command& command : commands) {
    command.parsed->set_version_flag("--version", std::string("veldot ") + VELDOT_VERSION);
  }

  std::vector<std::string> args = veldot::cli::splitShortOptionValues(argc, argv);
  std::vector<char*> pointers = veldot::cli::argumentPointers(args);
  if (veldot::cli::namesUnknownCommand(app, args)) {
    report("veldot",
           "unknown command '" + args[1] + "': use " + commandList(app) + " (see veldot --help)");
    return toInt(ExitCode::kUsage);
  }
  try {
    app.parse(static_cast<int>(args.size()), pointers.data());
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) return app.exit(error);  // --help, --version
    const std::string command = commandName(app);
    const bool noCommand = app.get_subcommands().empty() &&
                           std::string(error.what()).find("subcommand") != std::string::npos;
    if (noCommand) {
      const std::string first = args.size() > 1 ? args[1] : "";
      const std::string what = first.empty()     ? "no command given"
                               : first[0] == '-' ? "unknown option '" + first + "'"
                                                 : "unknown command '" + first + "'";
      report(command, what + ": use " + commandList(app) + " (see veldot --help)");
    } else {
      const bool extras = dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr;
      const std::string what = extras ? veldot::cli::unexpectedArguments(app) : error.what();
      report(command, what + " (see " + command + " --help)");
    }
    return toInt(ExitCode::kUsage);
  }

  const int code = run(app, commands);
  // The command ends with its workers: none is left running, or uncounted, after it.
  veldot::workers::waitForReleasedWorkers();
  return code;
}
